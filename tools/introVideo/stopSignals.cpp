#include "tools/introVideo/stopSignals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes it");

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr std::size_t MAX_PATH_BYTES = 4096;

// Read by the handler; written only while the stop signals are held back.
char pendingFile[MAX_PATH_BYTES];

// Async-signal-safe. The first signal is noted for the export loop; the
// second removes the partial file and ends the process by that signal.
void onStop(int signal) {
    const int savedErrno = errno;
    if (stopSignal.exchange(signal) != 0) {
        if (pendingFile[0] != '\0') {
            unlink(pendingFile);
        }
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    errno = savedErrno;
}

// The set of stop signals.
sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : STOP_SIGNALS) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

void handleStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStop;
    action.sa_mask = stopSet();
    action.sa_flags = SA_RESTART;
    for (int signal : STOP_SIGNALS) {
        sigaction(signal, &action, nullptr);
    }
}

void holdStopSignals(bool held) {
    const sigset_t set = stopSet();
    sigprocmask(held ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void removeOnStop(const char* path) {
    pendingFile[0] = '\0';
    if (path != nullptr && std::strlen(path) < MAX_PATH_BYTES) {
        std::strcpy(pendingFile, path);
    }
}

void dieOfStopSignal() {
    const int signal = stopSignal.load();
    ::signal(signal, SIG_DFL);
    const sigset_t set = stopSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}
