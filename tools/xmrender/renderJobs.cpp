#include "tools/xmrender/renderJobs.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "tools/moduleTools/toolStatus.h"
#include "tools/moduleTools/systemReason.h"
#include "tools/xmrender/renderFile.h"
#include "tools/xmrender/stopSignals.h"

namespace {

// One render to do.
struct Job {
    std::string input;
    std::string output;
};

// The worse of two statuses: 3 (output) above 1 (input) above 0; 2 (command
// line) sits between them as its number says.
int worse(int a, int b) {
    return std::max(a, b);
}

// Checks that dir is a folder; false with its message printed.
bool checkFolder(const std::string& dir) {
    struct stat status;
    if (stat(dir.c_str(), &status) != 0) {
        renderFailure(EXIT_OUTPUT_FAILED, dir, systemReason(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        renderFailure(EXIT_OUTPUT_FAILED, dir, "not a directory");
        return false;
    }
    return true;
}

// The jobs for the inputs; false (message printed) when two would write the
// same file.
bool planJobs(const RenderOptions& options, std::vector<Job>* jobs) {
    std::map<std::string, std::string> claimed;
    for (const std::string& input : options.inputs) {
        std::string output = outputPathFor(options.outputDir, input, options.format);
        auto [at, fresh] = claimed.emplace(output, input);
        if (!fresh) {
            commandLineError("xmrender", at->second + " and " + input + " would both render into " + output);
            return false;
        }
        jobs->push_back({input, output});
    }
    return true;
}

// The status a finished child gives; a child that died of a signal other
// than a stop counts as an output failure, with a line that says so.
int childStatus(const Job& job, int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    int signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    return renderFailure(EXIT_OUTPUT_FAILED, job.input, std::string("the render died of ") + strsignal(signal));
}

// Drops the jobs whose output cannot be taken, each refused with its line
// before anything is rendered; gives the worst status of those refusals.
int refuseUntakenOutputs(const RenderOptions& options, std::vector<Job>* jobs) {
    int status = EXIT_DONE;
    std::vector<Job> takable;
    for (Job& job : *jobs) {
        int refused = checkOutput(options, job.input, job.output);
        if (refused == EXIT_DONE) takable.push_back(std::move(job));
        status = worse(status, refused);
    }
    *jobs = std::move(takable);
    return status;
}

// Starts job in a child process; -1 when no process could be made. The
// child is sent SIGTERM when its parent ends, however it ends (killed
// outright, the parent cannot pass a stop on), and its stop handler then
// removes what it wrote; a parent that ended before the child asked for
// that has left it to another parent.
pid_t startChild(const RenderOptions& options, const Job& job) {
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    becomeRenderChild();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(EXIT_OUTPUT_FAILED);
    int status = renderFile(options, job.input, job.output, !options.quiet);
    std::fflush(nullptr);
    _exit(status);
}

// Renders the jobs with up to options.jobs children at a time.
int renderInParallel(const RenderOptions& options, const std::vector<Job>& jobs) {
    std::map<pid_t, size_t> running;
    size_t next = 0;
    int status = EXIT_DONE;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < static_cast<size_t>(options.jobs)) {
            pid_t pid = startChild(options, jobs[next]);
            if (pid < 0) {
                status = worse(status, renderFile(options, jobs[next].input, jobs[next].output, !options.quiet));
            } else {
                forwardStopTo(pid);
                running.emplace(pid, next);
            }
            next += 1;
        }
        int waitStatus = 0;
        pid_t done = running.empty() ? -1 : waitpid(-1, &waitStatus, 0);
        auto finished = running.find(done);
        if (finished == running.end()) continue;
        forgetChild(done);
        status = worse(status, childStatus(jobs[finished->second], waitStatus));
        running.erase(finished);
    }
    return status;
}

}  // namespace

std::string outputPathFor(const std::string& dir, const std::string& input, const std::string& format) {
    size_t slash = input.find_last_of('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return (folder == "/" ? folder : folder + "/") + name + "." + format;
}

int renderIntoFolder(const RenderOptions& options) {
    std::vector<Job> jobs;
    if (!planJobs(options, &jobs)) return EXIT_USAGE;
    if (!checkFolder(options.outputDir)) return EXIT_OUTPUT_FAILED;
    int status = refuseUntakenOutputs(options, &jobs);
    if (options.jobs > 1 && jobs.size() > 1) return worse(status, renderInParallel(options, jobs));
    for (const Job& job : jobs) status = worse(status, renderFile(options, job.input, job.output, !options.quiet));
    return status;
}
