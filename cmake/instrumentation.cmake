# Sanitizers and fuzzing, chosen by the presets through two cache variables:
#   ZYM_SANITIZE  sanitizers every target is built with (asan, tsan, fuzz)
#   ZYM_FUZZ      the libFuzzer targets, and coverage instrumentation of the
#                 replayer library that guides them (fuzz)
# Floating point stays exact in every configuration: the flags here add
# checks, never a change of arithmetic.
set(ZYM_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
option(ZYM_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

# What a program built outside this build (the install test's example) needs
# to link the instrumented library.
set(ZYM_INSTRUMENTATION_FLAGS)
if(ZYM_SANITIZE)
    add_compile_options(-fsanitize=${ZYM_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ZYM_SANITIZE})
    list(APPEND ZYM_INSTRUMENTATION_FLAGS -fsanitize=${ZYM_SANITIZE})
endif()
if(ZYM_FUZZ)
    list(APPEND ZYM_INSTRUMENTATION_FLAGS -fsanitize=fuzzer-no-link)
endif()

# Called once the replayer library exists: with ZYM_FUZZ it gets the coverage
# instrumentation, except the mixer's per-frame loops, which hold no branch
# worth steering a fuzzer by; without comparison tracing there they run
# several times faster, which keeps every 2,000-tick fuzz input well inside
# the one-second limit.
function(zym_instrument_for_fuzzing target)
    if(NOT ZYM_FUZZ)
        return()
    endif()
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    file(GLOB frameLoopSources ${PROJECT_SOURCE_DIR}/mixer/frameLoops*.cpp)
    set_source_files_properties(${frameLoopSources}
        TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
endfunction()
