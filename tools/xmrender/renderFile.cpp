#include "tools/xmrender/renderFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tools/moduleTools/toolStatus.h"
#include "tools/moduleTools/moduleFile.h"
#include "tools/moduleTools/moduleInfo.h"
#include "tools/xmrender/audioSink.h"
#include "tools/xmrender/renderSong.h"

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

// Loads input and sets its replayer up for the options (rate and profile,
// passes or seconds, bound, fade, gain, interpolation, stereo width, output
// channels, muted channels), standing at the start order; gives 0 or the
// failure's status (its message printed). A file that ends early is said so
// on standard error, and played.
int prepareModule(const RenderOptions& options, const std::string& input, ModuleFile* module) {
    std::string reason;
    if (!loadModuleFile(input.c_str(), zym::LoadOptions{options.rate, options.profile}, module, &reason))
        return renderFailure(EXIT_BAD_INPUT, input, reason);
    zym::Replayer& replayer = module->replayer;
    if (options.startOrder >= replayer.orderCount() && options.startOrder > 0) {
        return renderFailure(EXIT_USAGE, input,
                             "--start-order " + std::to_string(options.startOrder) +
                                 " is past the song's last order position (" +
                                 std::to_string(replayer.orderCount() - 1) + ")");
    }
    if (replayer.warning()[0] != '\0')
        std::fprintf(stderr, "xmrender: %s: %s; playing what is there\n", input.c_str(), replayer.warning());
    replayer.setPasses(options.loops);
    if (options.seconds > 0.0) replayer.setPlayTime(options.seconds);
    replayer.setMaxTime(boundSeconds(options));
    replayer.setFade(options.fadeSeconds);
    replayer.setGain(options.gainDb);
    replayer.setInterpolation(options.interpolation);
    replayer.setStereoSeparation(options.stereoSeparation);
    replayer.setOutputChannels(options.frameFormat.channels);
    for (int channel = 0; channel < 32; ++channel)
        if ((options.mutedChannels >> channel) & 1u) replayer.setChannelMuted(channel, true);
    // A loaded song stands at its start already.
    if (options.startOrder > 0 && !replayer.seekOrder(options.startOrder, 0))
        return renderFailure(EXIT_BAD_INPUT, input, replayer.error());
    return EXIT_DONE;
}

// The frames the render will write, found before rendering by running the
// sequencer alone (for a stream's header and for --info), and whether the
// bound cuts it short.
struct PlannedLength {
    int64_t frames;
    bool cut;
};
PlannedLength plannedLength(const RenderOptions& options, zym::Replayer* replayer) {
    const RenderLength length = renderLength(options);
    const int64_t frames = replayer->plannedFrames();
    if (length.askedFrames >= 0) return {frames, length.askedFrames > length.boundFrames};
    return {frames, frames - length.fadeFrames >= length.boundFrames};
}

// The one line that says the bound cut the render short.
void reportCut(const RenderOptions& options, const std::string& input) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options.seconds);
    std::string asked = options.seconds > 0.0 ? "the " + std::string(seconds) + " seconds asked for"
                        : options.loops == 1  ? std::string("the end of the song")
                                              : "the end of pass " + std::to_string(options.loops);
    std::fprintf(stderr, "xmrender: %s: the --max-minutes bound (%s) ended the render before %s\n", input.c_str(),
                 formatPlayTime(renderLength(options).boundFrames, options.rate).c_str(), asked.c_str());
}

// Renders the prepared module into output; gives the status. The length is
// measured beforehand only where it is needed: for a stream's header and
// for the progress line.
int renderPrepared(const RenderOptions& options, const std::string& input, const std::string& output,
                   ModuleFile* module, bool summary) {
    bool progress = !summary && !options.quiet && isatty(STDERR_FILENO) == 1;
    zym::Replayer& replayer = module->replayer;
    const int64_t planned = output == "-" || progress ? plannedLength(options, &replayer).frames : -1;
    SinkRequest sinkRequest{output, options.rate, output == "-" ? planned : 0, options.force, options.frameFormat};
    AudioSink sink;
    std::string reason;
    if (!openAudioSink(&sink, sinkRequest, &reason))
        return renderFailure(EXIT_OUTPUT_FAILED, outputName(output), reason);
    RenderResult result;
    const RenderRequest request{&replayer, options.rate, progress, planned,
                                options.seconds > 0.0 ? 0 : options.loops};
    if (!renderSong(request, &sink, &result, &reason) || !closeAudioSink(&sink, &reason)) {
        discardAudioSink(&sink);
        return renderFailure(EXIT_OUTPUT_FAILED, outputName(output), reason);
    }
    if (result.cut) reportCut(options, input);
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
    int status = prepareModule(options, input, &module);
    if (status == EXIT_DONE) status = renderPrepared(options, input, output, &module, summary);
    return status;
}

int describeFile(const RenderOptions& options, const std::string& input, bool labelled) {
    ModuleFile module{};
    int status = prepareModule(options, input, &module);
    if (status == EXIT_DONE) {
        PlannedLength planned = plannedLength(options, &module.replayer);
        PlayedLength length{planned.frames, options.rate, options.seconds > 0.0 ? 0 : options.loops, planned.cut};
        if (options.json) {
            printModuleJson(stdout, module, length, input);
        } else {
            if (labelled) std::printf("File:             %s\n", input.c_str());
            printModuleInfo(stdout, module, length);
        }
    }
    return status;
}
