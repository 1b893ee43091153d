# A short libFuzzer run of the RTF reader (clang from Debian), as a test.
add_test(NAME rtf_fuzz COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run-fuzz.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz-rtf 60)
set_tests_properties(rtf_fuzz PROPERTIES LABELS "formats_rtf;fuzz" SKIP_RETURN_CODE 77 TIMEOUT 900)
