#include "tools/xmrender/renderFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "output/passTracker.h"
#include "output/player.h"
#include "song/song.h"
#include "tools/moduleTools/toolStatus.h"
#include "tools/moduleTools/moduleFile.h"
#include "tools/moduleTools/moduleInfo.h"
#include "tools/xmrender/audioSink.h"
#include "tools/xmrender/renderSong.h"

using namespace zym::detail;

namespace {

// True when output names the file input already is.
bool sameFile(const std::string& input, const std::string& output) {
    struct stat in, out;
    return stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

// The name an output goes by in messages.
std::string outputName(const std::string& output) {
    return output == "-" ? "standard output" : output;
}

// Loads input and arms its tracker for the options, at their rate; gives 0
// or the failure's status (its message printed).
int prepareModule(const RenderOptions& options, const std::string& input, ModuleFile* module,
                  PassTracker* tracker) {
    std::string reason;
    if (!loadModuleFile(input.c_str(), module, &reason)) return renderFailure(EXIT_BAD_INPUT, input, reason);
    if (options.startOrder >= module->song->songLength && options.startOrder > 0) {
        return renderFailure(EXIT_USAGE, input,
                             "--start-order " + std::to_string(options.startOrder) +
                                 " is past the song's last order position (" +
                                 std::to_string(module->song->songLength - 1) + ")");
    }
    module->player->mixRate = options.rate;
    PlayPlan plan;
    plan.passes = options.loops;
    plan.startOrder = options.startOrder;
    plan.mutedChannels = options.mutedChannels;
    trackPasses(module->player, tracker, plan);
    return EXIT_DONE;
}

// The request for a render of the prepared module.
RenderRequest requestFor(const RenderOptions& options, ModuleFile* module, PassTracker* tracker, bool progress) {
    return RenderRequest{module->player, tracker, renderLength(options), options.gainDb, options.rate, progress};
}

// The frames the render will write, found before rendering by running the
// sequencer alone (for a stream's header and for --info), and whether the
// bound cuts it short.
struct PlannedLength {
    int64_t frames;
    bool cut;
};
PlannedLength plannedLength(const RenderRequest& request) {
    const RenderLength& length = request.length;
    if (length.askedFrames >= 0) {
        return {std::min(length.askedFrames, length.boundFrames) + length.fadeFrames,
                length.askedFrames > length.boundFrames};
    }
    int64_t main = measureSongFrames(request.player, request.tracker, length.boundFrames);
    return {main + length.fadeFrames, main >= length.boundFrames};
}

// The one line that says the bound cut the render short.
void reportCut(const RenderOptions& options, const std::string& input, const RenderRequest& request) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
    std::string asked = request.length.askedFrames >= 0 ? "the " + std::string(seconds) + " seconds asked for"
                        : options.loops == 1            ? std::string("the end of the song")
                                                        : "the end of pass " + std::to_string(options.loops);
    std::fprintf(stderr, "xmrender: %s: the --max-minutes bound (%s) ended the render before %s\n", input.c_str(),
                 formatPlayTime(request.length.boundFrames, options.rate).c_str(), asked.c_str());
}

// Renders the prepared module into output; gives the status.
int renderPrepared(const RenderOptions& options, const std::string& input, const std::string& output,
                   ModuleFile* module, PassTracker* tracker, bool summary) {
    bool progress = !summary && !options.quiet && isatty(STDERR_FILENO) == 1;
    RenderRequest request = requestFor(options, module, tracker, progress);
    SinkRequest sinkRequest{output, options.rate, output == "-" ? plannedLength(request).frames : 0,
                            options.force};
    AudioSink sink;
    std::string reason;
    if (!openAudioSink(&sink, sinkRequest, &reason))
        return renderFailure(EXIT_OUTPUT_FAILED, outputName(output), reason);
    RenderResult result;
    if (!renderSong(request, &sink, &result, &reason) || !closeAudioSink(&sink, &reason)) {
        discardAudioSink(&sink);
        return renderFailure(EXIT_OUTPUT_FAILED, outputName(output), reason);
    }
    if (result.cut) reportCut(options, input, request);
    if (summary) {
        std::printf("%s -> %s: %s%s\n", input.c_str(), output.c_str(),
                    formatPlayTime(result.frames, options.rate).c_str(),
                    result.cut ? " (cut short by the bound)" : "");
        std::fflush(stdout);
    }
    return EXIT_DONE;
}

}  // namespace

int renderFailure(int status, const std::string& subject, const std::string& reason) {
    if (subject.empty()) std::fprintf(stderr, "xmrender: %s\n", reason.c_str());
    else std::fprintf(stderr, "xmrender: %s: %s\n", subject.c_str(), reason.c_str());
    return status;
}

int checkOutput(const RenderOptions& options, const std::string& input, const std::string& output) {
    if (output == "-") return EXIT_DONE;
    if (sameFile(input, output)) return renderFailure(EXIT_USAGE, output, "OUTPUT is the input file itself");
    std::string refusal = outputRefusal(output, options.force);
    return refusal.empty() ? EXIT_DONE : renderFailure(EXIT_OUTPUT_FAILED, output, refusal);
}

int renderFile(const RenderOptions& options, const std::string& input, const std::string& output, bool summary) {
    if (int refused = checkOutput(options, input, output); refused != EXIT_DONE) return refused;
    ModuleFile module{};
    PassTracker tracker;
    int status = prepareModule(options, input, &module, &tracker);
    if (status == EXIT_DONE) status = renderPrepared(options, input, output, &module, &tracker, summary);
    if (module.song != nullptr) stopTrackingPasses(module.player, &tracker);
    releaseModuleFile(&module);
    return status;
}

int describeFile(const RenderOptions& options, const std::string& input, bool labelled) {
    ModuleFile module{};
    PassTracker tracker;
    int status = prepareModule(options, input, &module, &tracker);
    if (status == EXIT_DONE) {
        RenderRequest request = requestFor(options, &module, &tracker, false);
        PlannedLength planned = plannedLength(request);
        PlayedLength length{planned.frames, options.rate, options.seconds > 0.0 ? 0 : options.loops, planned.cut};
        if (options.json) {
            printModuleJson(stdout, module, length, input);
        } else {
            if (labelled) std::printf("File:             %s\n", input.c_str());
            printModuleInfo(stdout, module, length);
        }
    }
    if (module.song != nullptr) stopTrackingPasses(module.player, &tracker);
    releaseModuleFile(&module);
    return status;
}
