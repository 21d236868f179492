// xmplay: plays an XM module through the output stream and the sound device
// until q or Escape, or until the song has played once (unless --loop).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "audio/outputStream.h"
#include "audio/soundDevice.h"
#include "song/loadedSong.h"
#include "song/song.h"
#include "audio/mixerIsa.h"
#include "tools/moduleTools/moduleFile.h"
#include "audio/passTracker.h"
#include "tools/xmplay/keyboard.h"
#include "tools/xmplay/playScreen.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_DEVICE = 3;
constexpr int POLL_MS = 20;

const char USAGE[] =
    "Usage: xmplay INPUT.xm [--loop]\n"
    "\n"
    "Plays an Extended Module (XM) on the default sound device, showing the\n"
    "order position, row and time of what is being heard. q or Escape quits.\n"
    "\n"
    "  --loop   keep playing after the end of the song\n"
    "  --help   this text\n"
    "\n"
    "End of the song: playback comes back to a row it has already played from\n"
    "(the same order position and row, with the same pattern-loop counters), as\n"
    "the wrap to the restart position or a backwards jump does.\n"
    "\n"
    "Exit status: 0 done, 1 the input cannot be read or played, 2 wrong command\n"
    "line, 3 no sound device.\n";

struct PlayOptions {
    std::string input;
    bool loop = false;
    bool help = false;
};

// Prints one error line and gives status.
int fail(int status, const std::string& subject, const std::string& reason) {
    if (subject.empty()) std::fprintf(stderr, "xmplay: %s\n", reason.c_str());
    else std::fprintf(stderr, "xmplay: %s: %s\n", subject.c_str(), reason.c_str());
    return status;
}

// Parses argv; false with a message when it is wrong.
bool parseOptions(int argc, char** argv, PlayOptions* options, std::string* error) {
    int positionals = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--loop") options->loop = true;
        else if (argument == "--help" || argument == "-h") options->help = true;
        else if (argument.size() > 1 && argument[0] == '-') {
            *error = "unknown option '" + argument + "'";
            return false;
        } else if (++positionals == 1) options->input = argument;
    }
    if (!options->help && positionals != 1) {
        *error = "expected one INPUT.xm";
        return false;
    }
    return true;
}

// Shows what is heard until a quit key, a stop signal or the end of the song.
void playUntilDone(Song* song, const PassTracker* tracker, bool showLine) {
    BlockInfo info{0, 0, -1000};
    while (stopSignal() == 0) {
        if (waitForQuitKey(POLL_MS)) break;
        int64_t heard = static_cast<int64_t>(soundDeviceBytesPlayed() / 4);
        BlockInfo now{};
        bool changed = heardBlockInfo(&now) &&
                       (now.order != info.order || now.row != info.row || now.elapsedMs / 100 != info.elapsedMs / 100);
        if (changed) info = now;
        if (showLine && changed) showHeard(info, song->songLength);
        int64_t end = tracker != nullptr ? tracker->endFrame.load(std::memory_order_acquire) : -1;
        if (end >= 0 && heard >= end) break;
    }
}

// Plays the loaded module; gives the exit status.
int playModule(const PlayOptions& options, ModuleFile* module) {
    PassTracker tracker;
    if (!options.loop) trackPasses(module->song, &tracker, 1);
    loadedSong = module->song;
    showModule(*module, options.loop);
    enterKeyMode();
    if (!startOutput()) {
        leaveKeyMode();
        return fail(EXIT_NO_DEVICE, "", "cannot open the sound device");
    }
    bool showLine = isatty(STDOUT_FILENO) == 1;
    playUntilDone(module->song, options.loop ? nullptr : &tracker, showLine);
    stopOutput(module->song);
    leaveKeyMode();
    if (showLine) endHeardLine();
    if (!options.loop) stopTrackingPasses(module->song, &tracker);
    loadedSong = nullptr;
    return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    PlayOptions options;
    std::string reason;
    if (!parseOptions(argc, argv, &options, &reason)) return fail(EXIT_USAGE, "", reason + " (see xmplay --help)");
    if (options.help) {
        std::fputs(USAGE, stdout);
        return EXIT_DONE;
    }
    // A mixer instruction set forced through the environment that cannot be used.
    if (const char* problem = mixerIsaRequestError()) return fail(EXIT_USAGE, "", problem);
    ModuleFile module{};
    if (!loadModuleFile(options.input.c_str(), &module, &reason)) return fail(EXIT_BAD_INPUT, options.input, reason);
    int status = playModule(options, &module);
    releaseModuleFile(&module);
    int signal = stopSignal();
    if (signal != 0) {
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    return status;
}
