/*
 * Starts command-line tools as child processes, with their output going either to files or to a
 * pseudo terminal, and looks at running processes through /proc. Both kinds of run end in
 * waitWhileDraining, which polls for the exit, enforces the time limit and turns the wait status
 * into a ToolRun. A terminal run goes from startOnTerminal through the waiting and reading calls
 * to finishOnTerminal; what they read from the master gathers in its screen, and finishOnTerminal
 * reaps the child and closes both descriptors.
 */
#include "tests/tools/toolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// argv for posix_spawn: the program, then the arguments, then null.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& args) {
    // The pointers lead into program and args, so both strings and vector must outlive the use of
    // argv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Reads what the terminal holds, waiting up to waitMs for it; false when
// nothing came.
bool drainTerminal(int master, int waitMs, std::string* screen) {
    char buffer[4096];
    struct pollfd input = {master, POLLIN, 0};
    // A timeout gives 0 and a failed poll -1; both count as nothing read.
    if (poll(&input, 1, waitMs) <= 0) return false;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    screen->append(buffer, static_cast<size_t>(count));
    return true;
}

// Waits for pid, killing it once timeoutSeconds have passed; drains master
// (a terminal's output) meanwhile so the tool never blocks on writing.
ToolRun waitWhileDraining(pid_t pid, int timeoutSeconds, int master, std::string* screen) {
    ToolRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // WNOHANG gives 0 while the child runs; once it has ended, this call reaps it and fills
    // status.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        // The loop goes on after the kill until the child is reaped, so a tool that overran shows
        // signal 9 and exitStatus -1.
        if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
        // With a terminal, the wait of up to 5 ms for output also paces the loop; without one it
        // sleeps instead.
        if (master >= 0) drainTerminal(master, 5, screen);
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Output written just before the exit may still sit in the terminal, so it is read until a
    // poll without waiting finds nothing.
    while (master >= 0 && drainTerminal(master, 0, screen)) {
    }
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Gives an empty string when the file cannot be opened.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the six X's in place, so it needs a string it can write to, and pattern
    // then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "zym-tools-XXXXXX").string();
    path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor. An empty path means that no folder was made.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

namespace {

// What a file of /proc holds; empty when it cannot be read (the process
// may end while it is read, which a stream would throw for).
std::string readProcFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
    close(fd);
    // A read that fails midway drops the part already read, so callers parse either a whole text
    // or none.
    return count < 0 ? std::string() : text;
}

}  // namespace

// A descriptor of another process is seen through /proc: its link names the
// file (an unnamed one as "FOLDER/#INODE (deleted)"), its fdinfo gives the
// open flags in octal, and stat through the link gives the file's size.
int64_t bytesBeingWritten(pid_t pid, const std::string& folder) {
    std::error_code error;
    // The links in /proc show resolved paths, so the folder is resolved too. The closing slash
    // keeps /tmp/a from matching files in /tmp/ab.
    const std::string prefix = std::filesystem::canonical(folder, error).string() + "/";
    const std::string process = "/proc/" + std::to_string(pid);
    int64_t largest = -1;
    // Incremented with an error code: the process may end meanwhile.
    for (std::filesystem::directory_iterator entry(process + "/fd", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string target = std::filesystem::read_symlink(entry->path(), error).string();
        if (error || target.rfind(prefix, 0) != 0) {
            // A descriptor may close between the listing and the reading of its link. Without the
            // clear, that one error would end the whole loop.
            error.clear();
            continue;
        }
        std::istringstream info(readProcFile(process + "/fdinfo/" + entry->path().filename().string()));
        std::string field;
        unsigned flags = 0;
        while (info >> field && field != "flags:") {
        }
        info >> std::oct >> flags;
        struct stat status {};
        // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is masked out first:
        // octal 0100001 leaves 1, which is O_WRONLY.
        if ((flags & O_ACCMODE) == O_RDONLY || stat(entry->path().c_str(), &status) != 0) continue;
        // Starting from -1 keeps an empty file open for writing (0) apart from no such file at
        // all.
        largest = std::max<int64_t>(largest, status.st_size);
    }
    return largest;
}

// A process's parent is the fourth field of its stat line, after the name
// in parentheses; its state, the third, is Z once it has ended.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Process folders have names of digits alone; entries such as "self" or "meminfo" are
        // passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string line = readProcFile("/proc/" + name + "/stat");
        // The name may itself hold spaces and parentheses, so the fields are counted from the last
        // one: "42 (a) b) S 7" gives state S and parent 7.
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == pid) children.push_back(std::stoi(name));
    }
    return children;
}

bool processRunning(pid_t pid) {
    const std::string line = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t nameEnd = line.rfind(')');
    // The state letter follows the parenthesis and one space, hence + 2. A process that is gone
    // gives an empty line, and so false.
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
    const char state = line[nameEnd + 2];
    return state != 'Z' && state != 'X';
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

pid_t startTool(const std::string& program, const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath, const std::string& stdinPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these opens before the program starts, each landing on the descriptor
    // number given. Files left from an earlier run are truncated.
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = argumentVector(program, args);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than setting errno; 0 means that pid was filled
    // in.
    return spawned == 0 ? pid : -1;
}

ToolRun waitForTool(pid_t pid, int timeoutSeconds) {
    // A master of -1 turns the draining off, so the null screen is not touched.
    return waitWhileDraining(pid, timeoutSeconds, -1, nullptr);
}

// Standard output and error go to files in a scratch folder, read afterwards.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args, const std::string& stdinPath,
                int timeoutSeconds) {
    // The folder goes when capture leaves scope, so both files must be read before the return.
    ScratchFolder capture;
    std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    pid_t pid = startTool(program, args, outPath, errPath, stdinPath);
    ToolRun run;
    // A tool that could not be started gives exitStatus -1 with signal 0, unlike one killed by a
    // signal.
    if (pid < 0) return run;
    run = waitForTool(pid, timeoutSeconds);
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

// The child gets the terminal as its controlling terminal in a session of
// its own, as a shell would give it.
TerminalRun startOnTerminal(const std::string& program, const std::vector<std::string>& args) {
    TerminalRun run;
    if (openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) return run;
    // Built before the fork, so that the child has no memory to allocate between fork and execv.
    std::vector<char*> argv = argumentVector(program, args);
    pid_t pid = fork();
    if (pid == 0) {
        // Just a session leader without a controlling terminal can take one, so setsid must come
        // before TIOCSCTTY.
        setsid();
        ioctl(run.slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) dup2(run.slave, fd);
        close(run.master);
        execv(program.c_str(), argv.data());
        // Reached when execv fails; 127 is the shell's status for a command not found. _exit skips
        // the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
    run.pid = pid;
    return run;
}

bool terminalInLineMode(const TerminalRun& run) {
    struct termios settings;
    if (tcgetattr(run.slave, &settings) != 0) return false;
    // Both flags must be set, so turning off either the line buffering or the echo already counts
    // as having left line mode.
    return (settings.c_lflag & ICANON) != 0 && (settings.c_lflag & ECHO) != 0;
}

bool waitForTerminalMode(const TerminalRun& run, bool lineMode, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (terminalInLineMode(run) == lineMode) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool stillRunning(const TerminalRun& run) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be reaped later by finishOnTerminal, which needs its
    // status. With WNOHANG the call also succeeds when nothing has ended, and si_pid then stays 0.
    return waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool waitForScreen(TerminalRun* run, const std::string& text, size_t since, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The whole screen from since on is searched again after each read, so text split over two
    // reads is found, and text already there returns without reading.
    while (run->screen.find(text, since) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        drainTerminal(run->master, 5, &run->screen);
    }
    return run->screen.find(text, since) != std::string::npos;
}

std::string readScreenFor(TerminalRun* run, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Collected apart from screen, so that the caller gets just what arrived during this call.
    std::string fresh;
    while (std::chrono::steady_clock::now() < deadline) drainTerminal(run->master, 5, &fresh);
    run->screen += fresh;
    return fresh;
}

ToolRun finishOnTerminal(TerminalRun* run, int timeoutSeconds) {
    std::string screen;
    ToolRun result = waitWhileDraining(run->pid, timeoutSeconds, run->master, &screen);
    run->screen += screen;
    result.out = run->screen;
    // Closed after the draining, since the last output is read through master; the slave held open
    // here keeps the terminal alive when the tool exits.
    close(run->master);
    close(run->slave);
    run->master = run->slave = -1;
    return result;
}
