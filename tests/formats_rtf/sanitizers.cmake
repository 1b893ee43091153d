# The corpus test once more, with the RTF sources compiled under AddressSanitizer
# and UndefinedBehaviorSanitizer (g++ supports both). Qt itself is not instrumented.
file(GLOB INK_RTF_SAN_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/formats/Rtf*.cpp)
set(INK_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_executable(tst_rtfcorpus_asan tst_rtfcorpus.cpp ${INK_RTF_SAN_SOURCES})
target_include_directories(tst_rtfcorpus_asan PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(tst_rtfcorpus_asan PRIVATE INK_RTF_FIXTURES="${INK_RTF_FIXTURES}" INK_RTF_CORPUS="${INK_RTF_CORPUS}" INK_SANITIZED=1)
target_compile_options(tst_rtfcorpus_asan PRIVATE ${INK_SAN_FLAGS} -O1 -g)
target_link_options(tst_rtfcorpus_asan PRIVATE ${INK_SAN_FLAGS})
target_link_libraries(tst_rtfcorpus_asan PRIVATE Qt6::Core Qt6::Gui Qt6::Test)
add_test(NAME tst_rtfcorpus_asan COMMAND $<TARGET_FILE:tst_rtfcorpus_asan>)
set_tests_properties(tst_rtfcorpus_asan PROPERTIES LABELS formats_rtf ENVIRONMENT
  "LANG=C.UTF-8;QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_odr_violation=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
