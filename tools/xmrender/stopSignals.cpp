#include "tools/xmrender/stopSignals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr size_t MAX_CHILDREN = 1024;
constexpr size_t MAX_PATH_BYTES = 4096;

// Read by the handler: written only while the stop signals are blocked.
char pendingFile[MAX_PATH_BYTES];
pid_t children[MAX_CHILDREN];
size_t childCount = 0;

// How many holds are in force; the signals are blocked while it is above 0.
int holds = 0;

// Blocks (or unblocks) the stop signals around a change of what the handler
// reads; holds nest, the signals come through when the outermost ends.
void blockStops(bool block) {
    holds += block ? 1 : -1;
    if (holds != (block ? 1 : 0)) return;
    sigset_t set;
    sigemptyset(&set);
    for (int signal : STOP_SIGNALS) sigaddset(&set, signal);
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Async-signal-safe: removes the file, passes the signal on, waits for the
// children, then dies of the signal with its default action.
void onStop(int signal) {
    int savedErrno = errno;
    if (pendingFile[0] != '\0') unlink(pendingFile);
    for (size_t i = 0; i < childCount; ++i) kill(children[i], signal);
    while (childCount > 0 && (waitpid(-1, nullptr, 0) > 0 || errno == EINTR)) {
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
    errno = savedErrno;
}

}  // namespace

void handleStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    for (int signal : STOP_SIGNALS) sigaddset(&action.sa_mask, signal);
    for (int signal : STOP_SIGNALS) sigaction(signal, &action, nullptr);
}

void holdStopSignals(bool held) {
    blockStops(held);
}

void removeOnStop(const char* path) {
    blockStops(true);
    pendingFile[0] = '\0';
    if (path != nullptr && std::strlen(path) < MAX_PATH_BYTES) std::strcpy(pendingFile, path);
    blockStops(false);
}

void forwardStopTo(pid_t child) {
    blockStops(true);
    if (childCount < MAX_CHILDREN) children[childCount++] = child;
    blockStops(false);
}

void forgetChild(pid_t child) {
    blockStops(true);
    for (size_t i = 0; i < childCount; ++i) {
        if (children[i] == child) children[i] = children[--childCount];
    }
    blockStops(false);
}

void becomeRenderChild() {
    blockStops(true);
    childCount = 0;
    pendingFile[0] = '\0';
    blockStops(false);
}
