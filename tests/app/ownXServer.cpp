#include "tests/app/ownXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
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

// Starts Xvfb on display `number` with one screen of `screen`; gives its
// process id and the display number it reports once ready, or "" when it
// does not come up (the number taken, the screen refused).
std::string startServer(int number, const std::string& screen, pid_t* pid, std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        *why = std::string("pipe: ") + std::strerror(errno);
        return "";
    }
    std::vector<std::string> words = {"Xvfb",       ":" + std::to_string(number),
                                      "-displayfd", std::to_string(fds[1]),
                                      "-screen",    "0",
                                      screen,       "-nolisten",
                                      "tcp"};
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
    const int spawned = posix_spawnp(pid, "Xvfb", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string reported;
    if (spawned != 0) {
        *pid = -1;
        *why = std::string("cannot start Xvfb: ") + std::strerror(spawned);
    } else {
        reported = readDisplayNumber(fds[0]);
        *why = "Xvfb :" + std::to_string(number) + " -screen 0 " + screen + " did not come up";
    }
    close(fds[0]);
    return reported;
}

}  // namespace

OwnXServer::OwnXServer(const std::string& screen) {
    // A display number far from the usual ones, tried again elsewhere when
    // another server has it.
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 8 && name.empty(); ++attempt) {
        const int number = std::uniform_int_distribution<int>(1000, 29999)(random);
        const std::string reported = startServer(number, screen, &pid, &why);
        if (!reported.empty()) {
            name = ":" + reported;
        } else if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
}

OwnXServer::~OwnXServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
