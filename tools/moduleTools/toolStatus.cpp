/*
 * Writes the usage error to stderr and returns 2 without exiting.
 */
#include "tools/moduleTools/toolStatus.h"

#include <cstdio>

int commandLineError(const char* tool, const std::string& problem) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", tool, problem.c_str(), tool);
    return EXIT_USAGE;
}
