#include "tests/app/ownXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Reads what the server writes to `fd` until a newline, for up to 20 s.
std::string readDisplayNumber(int fd) {
    std::string number;
    for (int waited = 0; waited < 200; ++waited) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char byte = 0;
        if (read(fd, &byte, 1) != 1) {
            break;
        }
        if (byte == '\n') {
            return number;
        }
        number += byte;
    }
    return "";
}

} // namespace

OwnXServer::OwnXServer(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string writeEnd = std::to_string(fds[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", writeEnd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        pid = -1;
        why = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        close(fds[0]);
        return;
    }
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb -screen 0 " + screen + " gave no display number";
        return;
    }
    name = ":" + number;
}

OwnXServer::~OwnXServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
