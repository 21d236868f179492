# How the GoogleTest programs become CTest tests: one CTest test per
# GoogleTest test, each with the time limit, labels and environment its
# program declares.
#
#   zym_add_tests(<program> [AT_RUN_TIME] [TIMEOUT <seconds>] [PROCESSORS <n>]
#                 [LABELS <label>...] [ENVIRONMENT <name=value>...])
#
# TIMEOUT     seconds each test of the program may take; without it the test
#             preset's default (CMakePresets.json) holds, which suits unit
#             tests. Give one to corpus, thread-stress and end-to-end tests.
# PROCESSORS  how many of ctest's parallel slots each test takes, for a test
#             that keeps several processes busy (ctest -j N runs it with at
#             most N, so with -j 2 or fewer it runs alone).
# LABELS      "display" for tests that need an X display (they start with
#             ZYM_REQUIRE_DISPLAY()); "thread" for tests that run the refill
#             thread: the tsan preset builds (target zym_thread_tests) and
#             runs only those.
# AT_RUN_TIME the program's test list depends on files found when it runs
#             (the module corpus, the regression inputs): the list is taken
#             afresh each time ctest starts instead of once after the build.
#
# A test whose GoogleTest filter selects nothing fails instead of passing
# with nothing run.

include(GoogleTest)

if(NOT TARGET zym_thread_tests)
    add_custom_target(zym_thread_tests)
endif()

set(ZYM_LIST_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/listTestsAtRunTime.cmake)

# Options for the test programs' own sources only; the code under test (the
# replayer, the intro, the tools and the test support libraries) keeps the
# build's options. The presets compile the test bodies without optimisation,
# in a half (g++) to a third (clang, with line tables only) of the time: their
# results do not depend on it, and the sanitizers check unoptimised code as
# closely as optimised code.
set(ZYM_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options for the sources of the test programs")

# <gtest/gtest.h> precompiled once for every test program: reading it is a
# large part of the work of compiling a test source, and it is the first
# header of every one of them.
if(NOT TARGET zym_gtest_header)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/gtestHeader.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled GoogleTest header.\n")
    add_library(zym_gtest_header OBJECT ${stub})
    target_link_libraries(zym_gtest_header PRIVATE GTest::gtest)
    target_compile_options(zym_gtest_header PRIVATE ${ZYM_TEST_COMPILE_OPTIONS})
    target_precompile_headers(zym_gtest_header PRIVATE <gtest/gtest.h>)
endif()

# The test sources of a program compiled eight to a translation unit: each
# source alone spends most of its compile reading the same headers again.
option(ZYM_TEST_UNITY_BUILD "Compile the sources of each test program in batches of eight" ON)

# What GoogleTest prints when its filter matched no test at all.
set(ZYM_NOTHING_RAN_PATTERN "0 tests from 0 test suites ran")

function(zym_add_tests program)
    cmake_parse_arguments(PARSE_ARGV 1 arg "AT_RUN_TIME" "TIMEOUT;PROCESSORS" "LABELS;ENVIRONMENT")
    set(properties FAIL_REGULAR_EXPRESSION "${ZYM_NOTHING_RAN_PATTERN}")
    if(arg_TIMEOUT)
        list(APPEND properties TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_PROCESSORS)
        list(APPEND properties PROCESSORS ${arg_PROCESSORS})
    endif()
    if(arg_LABELS)
        list(APPEND properties LABELS ${arg_LABELS})
    endif()
    if(arg_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT ${arg_ENVIRONMENT})
    endif()
    target_compile_options(${program} PRIVATE ${ZYM_TEST_COMPILE_OPTIONS})
    # g++ reads the header itself for sources compiled with other macros (as
    # SDL's _REENTRANT); that is no fault.
    target_compile_options(${program} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-invalid-pch>)
    target_precompile_headers(${program} REUSE_FROM zym_gtest_header)
    if(ZYM_TEST_UNITY_BUILD)
        set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    if("thread" IN_LIST arg_LABELS)
        add_dependencies(zym_thread_tests ${program})
    endif()
    if(arg_AT_RUN_TIME)
        zym_list_tests_at_run_time(${program} "${properties}")
    else()
        # Listing is quick, but a loaded machine must not fail the build by chance.
        gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    endif()
endfunction()

# Has ctest list the tests of `program` each time it starts (through the
# directory's TEST_INCLUDE_FILES) and give each the properties.
function(zym_list_tests_at_run_time program properties)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${program}_runTimeTests.cmake")
    string(CONCAT content
        "set(zymProgramName [==[${program}]==])\n"
        "set(zymProgram [==[$<TARGET_FILE:${program}>]==])\n"
        "set(zymTestProperties [==[${properties}]==])\n"
        "include([==[${ZYM_LIST_TESTS_SCRIPT}]==])\n")
    file(GENERATE OUTPUT "${script}" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
