# Run by ctest as it starts (see zym_add_tests ... AT_RUN_TIME): asks the
# GoogleTest program zymProgram for its tests now and adds one ctest test per
# GoogleTest test, with the properties zymTestProperties. A program that is
# not built, or that cannot list its tests, gives one test that fails.

if(NOT EXISTS "${zymProgram}")
    add_test("${zymProgramName}_NOT_BUILT" "${zymProgramName}_NOT_BUILT")
    return()
endif()

execute_process(COMMAND "${zymProgram}" --gtest_list_tests
    OUTPUT_VARIABLE zymListing
    RESULT_VARIABLE zymListStatus
    TIMEOUT 60)
if(NOT zymListStatus STREQUAL "0")
    # Run again as a test, so that the failure and its output are reported.
    add_test("${zymProgramName}.ListsItsTests" "${zymProgram}" --gtest_list_tests)
    return()
endif()

# The listing: a suite line "Suite." then its tests indented by two spaces;
# either may end in a "  # ..." comment naming the type or value parameter.
string(REPLACE ";" "," zymListing "${zymListing}")
string(REGEX REPLACE "\r?\n" ";" zymLines "${zymListing}")
set(zymSuite "")
foreach(zymLine IN LISTS zymLines)
    string(REGEX REPLACE "  # .*$" "" zymLine "${zymLine}")
    if(zymLine MATCHES "^  ([^ ]+)$" AND NOT zymSuite STREQUAL "")
        set(zymTest "${zymSuite}.${CMAKE_MATCH_1}")
        add_test("${zymTest}" "${zymProgram}" "--gtest_filter=${zymTest}")
        set_tests_properties("${zymTest}" PROPERTIES
            SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${zymTestProperties})
        if(zymTest MATCHES "(^|\\.|/)DISABLED_")
            set_tests_properties("${zymTest}" PROPERTIES DISABLED TRUE)
        endif()
    elseif(zymLine MATCHES "^([^ ]+)\\.$")
        set(zymSuite "${CMAKE_MATCH_1}")
    endif()
endforeach()
