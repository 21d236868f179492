// xmplay: plays XM modules one after another on the sound device, each until
// its end (unless --loop) or a key; the device stays open from the first
// module to the last.
#include <signal.h>

#include <cstdio>
#include <string>

// The mixer's instruction set is a setting of the whole process, below the
// replayer's interface (see xmrender).
#include "mixer/mixerIsa.h"
#include "tools/moduleTools/commandLine.h"
#include "tools/moduleTools/moduleFile.h"
#include "tools/xmplay/keyboard.h"
#include "tools/xmplay/modulePlayer.h"
#include "tools/xmplay/playScreen.h"
#include "tools/xmplay/ringPlayer.h"

using zym::detail::mixerIsaRequestError;

namespace {

const char TOOL[] = "xmplay";

const char USAGE[] =
    "Usage: xmplay [OPTIONS] INPUT.xm...\n"
    "\n"
    "Plays Extended Modules (XM) one after another on the default sound device,\n"
    "showing the order position, row and time of what is being heard beside the\n"
    "song's length.\n"
    "\n"
    "Keys: space pauses and resumes; the left and right arrows go to the\n"
    "previous and next order position; n and p go to the next and previous\n"
    "module; q or Escape quits.\n";

const char END_OF_SONG[] =
    "End of the song: playback comes back to a row it has already played from\n"
    "(the same order position and row, with the same pattern-loop counters), as\n"
    "the wrap to the restart position or a backwards jump does.\n"
    "\n";

// After the profiles' note the help's examples and exit statuses.
const char EXAMPLES_AND_STATUS[] =
    "Example:\n"
    "  xmplay --loop intro.xm theme.xm\n"
    "\n"
    "Exit status: 0 done, 1 an input cannot be read or played, 2 wrong command\n"
    "line, 3 no sound device.\n";

// Parses argv into options; -1 to go on, else the status to exit with.
int parseOptions(int argc, char** argv, PlayOptions* options) {
    CLI::App app;
    prepareCommandLine(&app, TOOL, USAGE, std::string(END_OF_SONG) + PROFILES_NOTE + EXAMPLES_AND_STATUS);
    app.add_flag("--loop", options->loop, "keep playing each song after its end (n moves on)");
    app.add_option("-r,--samplerate", options->rate, "frames per second, 8000 to 192000 (default 44100)")
        ->type_name("HZ")
        ->check(wholeNumberBetween(8000, 192000));
    addProfileOption(&app, &options->profile);
    addInterpolationOption(&app, &options->interpolation);
    addStereoSeparationOption(&app, &options->stereoSeparation);
    app.add_option("files", options->inputs)->group("");
    int status = parseCommandLine(&app, argc, argv, TOOL);
    if (status < 0 && options->inputs.empty()) return commandLineError(TOOL, "expected at least one INPUT.xm");
    return status;
}

// Prints one error line and gives status.
int fail(int status, const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "xmplay: %s: %s\n", subject.c_str(), reason.c_str());
    return status;
}

// Plays the list on the ring; gives the exit status. A module that ends
// early is said so, and played.
int playList(const PlayOptions& options, RingPlayer* ring) {
    int status = EXIT_DONE;
    int32_t count = static_cast<int32_t>(options.inputs.size());
    int32_t index = 0;
    while (index < count && stopSignal() == 0) {
        const std::string& path = options.inputs[static_cast<size_t>(index)];
        ModuleFile module{};
        std::string reason;
        if (!loadModuleFile(path.c_str(), zym::LoadOptions{options.rate, options.profile}, &module, &reason)) {
            status = fail(EXIT_BAD_INPUT, path, reason);
            index += 1;
            continue;
        }
        if (module.replayer.warning()[0] != '\0')
            std::fprintf(stderr, "xmplay: %s: %s; playing what is there\n", path.c_str(),
                         module.replayer.warning());
        showModule(module, path, index, count);
        PlayEnd end = playModule(&module, options, ring);
        if (end == PlayEnd::quit) break;
        index = end == PlayEnd::previousModule ? (index > 0 ? index - 1 : 0) : index + 1;
    }
    return status;
}

// Opens the sound device, plays the list on it and closes it.
int playAll(const PlayOptions& options) {
    RingPlayer ring;
    std::string reason;
    if (!openRingPlayer(&ring, options.rate, &reason)) return fail(EXIT_OUTPUT_FAILED, "sound device", reason);
    const int status = playList(options, &ring);
    closeRingPlayer(&ring);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    PlayOptions options;
    int status = parseOptions(argc, argv, &options);
    if (status >= 0) return status;
    // A mixer instruction set forced through the environment that cannot be used.
    if (const char* problem = mixerIsaRequestError()) return fail(EXIT_USAGE, "", problem);
    showKeys(options.loop);
    // The result is not needed: without a terminal there are no keys, but the stop signals are
    // handled by then and the modules still play.
    enterKeyMode();
    status = playAll(options);
    // Has to come before raise: death by a signal runs no atexit handlers, so the terminal would
    // be left without echo.
    leaveKeyMode();
    int signal = stopSignal();
    if (signal != 0) {
        ::signal(signal, SIG_DFL);
        // With the default action back, this ends the process, and the parent sees a death by
        // signal instead of an exit status.
        raise(signal);
    }
    return status;
}
