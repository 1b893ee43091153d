# The RTF suites once more, with the RTF sources compiled under AddressSanitizer
# and UndefinedBehaviorSanitizer (g++ supports both). Qt itself is not instrumented.
file(GLOB INK_RTF_SAN_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/formats/Rtf*.cpp)
set(INK_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_library(inkformats_rtf_asan OBJECT ${INK_RTF_SAN_SOURCES})
target_include_directories(inkformats_rtf_asan PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(inkformats_rtf_asan PUBLIC ${INK_SAN_FLAGS} -O1 -g)
target_link_options(inkformats_rtf_asan PUBLIC ${INK_SAN_FLAGS})
target_link_libraries(inkformats_rtf_asan PUBLIC Qt6::Core Qt6::Gui)
set_target_properties(inkformats_rtf_asan PROPERTIES AUTOMOC OFF)

foreach(t tst_rtfcorpus tst_rtfreader tst_rtfwriter tst_rtfdpackage)
  add_executable(${t}_asan ${t}.cpp RtfTestSupport.h)
  target_link_libraries(${t}_asan PRIVATE inkformats_rtf_asan Qt6::Test)
  target_compile_definitions(${t}_asan PRIVATE INK_RTF_FIXTURES="${INK_RTF_FIXTURES}" INK_RTF_CORPUS="${INK_RTF_CORPUS}" INK_SANITIZED=1)
  add_test(NAME ${t}_asan COMMAND $<TARGET_FILE:${t}_asan>)
  set_tests_properties(${t}_asan PROPERTIES LABELS "formats_rtf;sanitizers" ENVIRONMENT
    "LANG=C.UTF-8;QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_odr_violation=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endforeach()
