#include "tests/app/introProcess.h"

#include "tests/support/childProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

std::string temporaryPath(const std::string& name) {
    const char* directory = std::getenv("TMPDIR");
    return std::string(directory != nullptr ? directory : "/tmp") + "/zym-" + name + "." +
           std::to_string(getpid());
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Intro::Intro(std::map<std::string, std::string> changes, const std::string& name)
    : outputPath(temporaryPath(name + "-output")), probePath(temporaryPath(name + "-probe")) {
    std::remove(probePath.c_str());
    changes.emplace("LD_PRELOAD", ZYM_PROBE_LIBRARY);
    changes.emplace("ZYM_PROBE_PATH", probePath);
    changes.emplace("SDL_AUDIODRIVER", "dummy");
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Under the sanitizer build: the probe is preloaded ahead of the
    // sanitizer runtime, and leak checking is left to the unit tests,
    // since the GL driver leaves a few blocks behind after it has been
    // unloaded by glfwTerminate (the intro's own memory lives to the exit).
    changes.emplace("ASAN_OPTIONS",
                    std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0:detect_leaks=0");
    pid = spawnWithEnvironment(ZYM_INTRO_PATH, changes, outputPath);
}

Intro::~Intro() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::remove(outputPath.c_str());
    std::remove(probePath.c_str());
}

std::optional<int> Intro::exitStatus(std::chrono::milliseconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit; pid > 0;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > end) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

bool Intro::probeWritten() const {
    return std::ifstream(probePath).good();
}
