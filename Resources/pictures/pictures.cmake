# Every build draws the pictures into the Resources folder (tools/inkpictures).
# One of the drawn files stands for all of them, so removing the folder
# brings them back on the next build.
set(INK_PICTURES_MARK ${INK_RESOURCES_DIR}/CopyClip)
add_custom_command(OUTPUT ${INK_PICTURES_MARK}
  COMMAND $<TARGET_FILE:inkpictures> ${INK_RESOURCES_DIR}
  DEPENDS $<TARGET_FILE:inkpictures>
  COMMENT "Drawing the pictures"
  VERBATIM)
add_custom_target(ink_pictures DEPENDS ${INK_PICTURES_MARK})
add_dependencies(ink_pictures inkpictures)
add_dependencies(ink_resources ink_pictures)
