// Runs a command-line tool as a child process and captures what it did:
// exit status or signal, standard output and standard error. A temporary
// folder per test holds the modules and outputs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// xmrender as built beside the tests.
inline const std::string XMRENDER = ZYM_XMRENDER;

struct ToolRun {
    int exitStatus = -1;  // -1 when the tool died of a signal
    int signal = 0;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs program with args; stdin from stdinPath (default /dev/null). Waits for
// it to end, killing it after timeoutSeconds so that a hang fails the test.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& stdinPath = "/dev/null", int timeoutSeconds = 30);

// Starts program with args in the background, standard output and error
// going to the files named; gives its process id, or -1.
pid_t startTool(const std::string& program, const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath, const std::string& stdinPath = "/dev/null");
// Waits for a tool started with startTool (killing it after timeoutSeconds);
// gives its exit status or signal, with empty out and err.
ToolRun waitForTool(pid_t pid, int timeoutSeconds = 30);

// A fresh folder under the system's temporary folder, removed by the destructor.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// The bytes in the largest file that process pid has open for writing in
// folder, whether the file has a name there or not; -1 when it has none.
int64_t bytesBeingWritten(pid_t pid, const std::string& folder);
// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid);
// True while process pid runs (a process that has ended but not been
// waited for no longer does).
bool processRunning(pid_t pid);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
bool fileExists(const std::string& path);

// A tool on a pseudo terminal (standard input, output and error).
struct TerminalRun {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;      // kept open by the test to read the terminal's settings
    std::string screen;  // what the tool wrote, as far as it has been read
};

// Starts program on a new pseudo terminal; pid -1 on failure.
TerminalRun startOnTerminal(const std::string& program, const std::vector<std::string>& args);
// True when the terminal echoes and reads whole lines, as it did before.
bool terminalInLineMode(const TerminalRun& run);
// Waits up to timeoutSeconds until the terminal is in line mode or not.
bool waitForTerminalMode(const TerminalRun& run, bool lineMode, double timeoutSeconds);
// Waits for the tool to end (killing it after timeoutSeconds); gives exit
// status and signal like runTool, and all it wrote to the terminal.
ToolRun finishOnTerminal(TerminalRun* run, int timeoutSeconds = 10);
// Reads what the tool writes until text appears in run->screen at or after
// offset since (true) or timeoutSeconds pass (false).
bool waitForScreen(TerminalRun* run, const std::string& text, size_t since, double timeoutSeconds);
// Reads what the tool writes for seconds; gives it.
std::string readScreenFor(TerminalRun* run, double seconds);
// True while the tool has not ended.
bool stillRunning(const TerminalRun& run);
