#include "tools/xmplay/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr unsigned char ESCAPE = 27;

struct termios savedTerminal;
volatile sig_atomic_t keyModeOn = 0;
// Raised by enterKeyMode, lowered for good by leaveKeyMode: a resumed player
// takes the keys again only while it still plays.
volatile sig_atomic_t keyModeWanted = 0;
volatile sig_atomic_t pendingStop = 0;
bool inputEnded = false;

// Puts the saved settings back; async-signal-safe.
void restoreTerminal() {
    if (keyModeOn) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        keyModeOn = 0;
    }
}

// Turns off line buffering and echo; signals (Ctrl-C) still work.
void applyKeyMode() {
    struct termios keys = savedTerminal;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 0;
    keys.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0) keyModeOn = 1;
}

// Interrupt, hang-up, termination: let the player stop in order.
void onStopSignal(int signal) {
    pendingStop = signal;
}

// A crash: restore the terminal, then die of the same signal.
void onFatalSignal(int signal) {
    restoreTerminal();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Ctrl-Z: the shell gets its terminal back while the player is stopped.
void onSuspend(int) {
    restoreTerminal();
    ::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
}

// Back in the foreground: key mode again.
void onContinue(int) {
    ::signal(SIGTSTP, onSuspend);
    if (keyModeWanted) applyKeyMode();
}

// Installs handler for signal with restarting system calls.
void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

bool enterKeyMode() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) handle(signal, onStopSignal);
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return false;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) handle(signal, onFatalSignal);
    handle(SIGTSTP, onSuspend);
    handle(SIGCONT, onContinue);
    std::atexit(leaveKeyMode);
    keyModeWanted = 1;
    applyKeyMode();
    return keyModeOn != 0;
}

void leaveKeyMode() {
    keyModeWanted = 0;
    restoreTerminal();
}

// The key a cursor or function key's sequence stands for, if any; moves
// *at past the sequence (ESC, then [ or O, parameters and a final byte).
bool decodeSequence(const unsigned char* keys, ssize_t count, ssize_t* at, Key* key) {
    ssize_t i = *at + 1;
    bool introduced = i < count && (keys[i] == '[' || keys[i] == 'O');
    if (introduced) i += 1;
    while (introduced && i < count && keys[i] >= 0x20 && keys[i] < 0x40) i += 1;  // parameters
    unsigned char final = i < count ? keys[i] : 0;
    *at = i;
    if (!introduced) return false;
    if (final == 'C') *key = Key::nextOrder;
    if (final == 'D') *key = Key::previousOrder;
    return final == 'C' || final == 'D';
}

// The key a plain byte stands for, if any.
bool decodeByte(unsigned char byte, Key* key) {
    switch (byte) {
    case 'q':
    case 'Q': *key = Key::quit; return true;
    case ' ': *key = Key::pause; return true;
    case 'n':
    case 'N': *key = Key::nextModule; return true;
    case 'p':
    case 'P': *key = Key::previousModule; return true;
    default: return false;
    }
}

// Reads what is waiting; an Escape followed by more bytes is a cursor or
// function key (or Alt with a key), an Escape read alone is the Escape key.
std::vector<Key> readKeys(int timeoutMs) {
    std::vector<Key> pressed;
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (inputEnded || poll(&input, 1, timeoutMs) <= 0) {
        if (inputEnded) poll(nullptr, 0, timeoutMs);
        return pressed;
    }
    unsigned char keys[64];
    ssize_t count = read(STDIN_FILENO, keys, sizeof keys);
    if (count <= 0) {
        // A terminal in key mode reads 0 bytes when nothing waits; anything
        // else has ended (or failed for good).
        inputEnded = count == 0 ? keyModeOn == 0 : (errno != EINTR && errno != EAGAIN);
        return pressed;
    }
    for (ssize_t i = 0; i < count; ++i) {
        Key key = Key::quit;  // what an Escape read alone is
        bool known = true;
        if (keys[i] != ESCAPE) known = decodeByte(keys[i], &key);
        else if (count > 1) known = decodeSequence(keys, count, &i, &key);
        if (known) pressed.push_back(key);
    }
    return pressed;
}

int stopSignal() {
    return pendingStop;
}
