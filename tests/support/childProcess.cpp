/*
 * Runs a program with an adjusted copy of this process's environment and its output sent to a
 * file. The variables are first gathered as strings, then handed to posix_spawn as a
 * null-terminated array of pointers into them, so the strings must stay unchanged until the call
 * returns.
 */
#include "tests/support/childProcess.h"

#include <fcntl.h>
#include <spawn.h>

#include <vector>

extern char** environ;

namespace {

// The current environment with changes applied.
std::vector<std::string> changedEnvironment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The whole name before '=' is compared, so a change to PATH leaves PATHEXT alone. Changed
        // names are left out here and added once below.
        if (changes.count(variable.substr(0, variable.find('='))) == 0) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) {
            variables.push_back(name + "=" + value);
        }
    }
    return variables;
}

}  // namespace

pid_t spawnWithEnvironment(const char* path, const std::map<std::string, std::string>& changes,
                           const std::string& outputPath) {
    std::vector<std::string> variables = changedEnvironment(changes);
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must come after the open: it makes stderr a copy of the stdout just redirected.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* arguments[] = {const_cast<char*>(path), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path, &actions, nullptr, arguments, environment.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
