// Starts a program as a child process for end-to-end tests: the current
// environment with some variables changed or removed, and its stdout and
// stderr going together into one file.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// Starts path with no arguments. In changes, a name with an empty value is
// removed from the environment, any other value replaces or adds it. Gives
// the child's process id, or -1 when it could not be started.
pid_t spawnWithEnvironment(const char* path, const std::map<std::string, std::string>& changes,
                           const std::string& outputPath);
