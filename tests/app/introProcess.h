// The intro binary as a child process of an end-to-end test, with the probe
// preloaded that looks at its frames and music from inside.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

// A path under TMPDIR (or /tmp) unique to this process and `name`.
std::string temporaryPath(const std::string& name);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// The intro as a child process: the current environment with `changes`
// applied (an empty value removes the variable), stdout and stderr going to
// one file, the probe preloaded and the dummy sound driver chosen (unless the
// changes choose another). Killed when destroyed if it still runs.
class Intro {
public:
    explicit Intro(std::map<std::string, std::string> changes, const std::string& name = "intro");
    ~Intro();
    Intro(const Intro&) = delete;
    Intro& operator=(const Intro&) = delete;

    // The exit status once the process has ended by itself within `limit`;
    // -1 for a signal, nothing when it is still running.
    std::optional<int> exitStatus(std::chrono::milliseconds limit);

    std::string output() const { return readFile(outputPath); }
    bool probeWritten() const;
    const std::string& probe() const { return probePath; }
    long processId() const { return long(pid); }

private:
    pid_t pid = -1;
    std::string outputPath;
    std::string probePath;
};
