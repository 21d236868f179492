// How the tools end: their exit statuses and the one line that reports a
// wrong command line. Kept apart from the command-line parser so that the
// code that only ends a tool does not compile the parser.
#pragma once

#include <string>

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_OUTPUT_FAILED = 3;

// Prints "tool: problem (see tool --help)" and gives the command-line status.
int commandLineError(const char* tool, const std::string& problem);
