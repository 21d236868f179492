// xmrender: renders an XM module into a WAV or FLAC file (or WAV on standard
// output), or prints its header figures with --info.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "audio/mixerIsa.h"
#include "tools/moduleTools/moduleFile.h"
#include "tools/moduleTools/moduleInfo.h"
#include "audio/passTracker.h"
#include "tools/xmrender/audioSink.h"
#include "tools/xmrender/renderOptions.h"
#include "tools/xmrender/renderSong.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_OUTPUT_FAILED = 3;

// Prints one error line naming what failed, and gives status.
int fail(int status, const std::string& subject, const std::string& reason) {
    if (subject.empty()) std::fprintf(stderr, "xmrender: %s\n", reason.c_str());
    else std::fprintf(stderr, "xmrender: %s: %s\n", subject.c_str(), reason.c_str());
    return status;
}

// True when output names the file input already is.
bool sameFile(const std::string& input, const std::string& output) {
    struct stat in, out;
    return output != "-" && stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// Renders the loaded module as the options ask.
int renderModule(const RenderOptions& options, ModuleFile* module) {
    PassTracker tracker;
    trackPasses(module->song, &tracker, options.loops);
    int64_t limit = renderLimitFrames(options);
    // A stream's header holds its length, so standard output learns it first.
    if (options.output == "-") limit = measureSongFrames(module->song, &tracker, limit);
    AudioSink sink;
    std::string reason;
    if (!openAudioSink(&sink, options.output, limit, &reason)) {
        return fail(EXIT_OUTPUT_FAILED, options.output == "-" ? "standard output" : options.output, reason);
    }
    RenderRequest request{module->song, &tracker, limit, !options.quiet && isatty(STDERR_FILENO) == 1};
    int64_t frames = renderSong(request, &sink, &reason);
    stopTrackingPasses(module->song, &tracker);
    if (frames < 0 || !closeAudioSink(&sink, &reason)) {
        discardAudioSink(&sink);
        return fail(EXIT_OUTPUT_FAILED, options.output == "-" ? "standard output" : options.output, reason);
    }
    return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    std::string reason;
    if (!parseRenderOptions(argc, argv, &options, &reason)) {
        return fail(EXIT_USAGE, "", reason + " (see xmrender --help)");
    }
    if (options.help) {
        std::fputs(renderUsage(), stdout);
        return EXIT_DONE;
    }
    // A mixer instruction set forced through the environment that cannot be used.
    if (const char* problem = mixerIsaRequestError()) return fail(EXIT_USAGE, "", problem);
    if (!options.info && options.output == "-" && isatty(STDOUT_FILENO) == 1) {
        return fail(EXIT_USAGE, "", "standard output is a terminal; redirect it or name an OUTPUT file");
    }
    if (!options.info && sameFile(options.input, options.output)) {
        return fail(EXIT_USAGE, options.output, "OUTPUT is the input file itself");
    }
    ModuleFile module{};
    if (!loadModuleFile(options.input.c_str(), &module, &reason)) {
        return fail(EXIT_BAD_INPUT, options.input, reason);
    }
    int status = EXIT_DONE;
    if (options.info) printModuleInfo(stdout, module);
    else status = renderModule(options, &module);
    releaseModuleFile(&module);
    return status;
}
