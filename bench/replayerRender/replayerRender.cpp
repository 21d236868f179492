// Renders one module through zym::Replayer, as a program embedding the
// library would, into a WAV file: one pass (or --seconds S) of stereo frames
// at 44,100 Hz (or -r HZ), 16-bit or, with --float, 32-bit float, read with
// the interpolation asked for.
//
//   replayerRender IN.xm OUT.wav [--interpolation nearest|linear|cubic|sinc]
//                  [--float] [--seconds S] [-r HZ] [--quiet]
//
// Exit status 0 when the file is written, 1 when the module or the file
// fails, 2 for a wrong command line.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zym/replayer.h"

namespace {

struct Options {
    const char* input = nullptr;
    const char* output = nullptr;
    zym::Interpolation interpolation = zym::Interpolation::linear;
    bool floatFrames = false;
    double seconds = 0.0;
    int rate = 44100;
};

// The interpolation a name gives; false for none.
bool interpolationNamed(const char* name, zym::Interpolation* interpolation) {
    const struct {
        const char* name;
        zym::Interpolation value;
    } names[] = {{"nearest", zym::Interpolation::nearest},
                 {"linear", zym::Interpolation::linear},
                 {"cubic", zym::Interpolation::cubic},
                 {"sinc", zym::Interpolation::sinc}};
    for (const auto& entry : names) {
        if (std::strcmp(name, entry.name) != 0) continue;
        *interpolation = entry.value;
        return true;
    }
    return false;
}

// The options of the command line; false (with a line on stderr) when wrong.
bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quiet") continue;
        if (arg == "--float") options->floatFrames = true;
        else if (arg == "--interpolation" && hasValue && interpolationNamed(argv[i + 1], &options->interpolation))
            ++i;
        else if (arg == "--seconds" && hasValue) options->seconds = std::atof(argv[++i]);
        else if (arg == "-r" && hasValue) options->rate = std::atoi(argv[++i]);
        else if (arg[0] != '-' && options->input == nullptr) options->input = argv[i];
        else if (arg[0] != '-' && options->output == nullptr) options->output = argv[i];
        else {
            std::fprintf(stderr, "replayerRender: unexpected '%s'\n", argv[i]);
            return false;
        }
    }
    if (options->output != nullptr) return true;
    std::fprintf(stderr, "usage: replayerRender IN.xm OUT.wav [--interpolation KIND] [--float] [--seconds S]\n");
    return false;
}

// Renders every frame into the open file; false when a write fails.
bool renderInto(zym::Replayer* replayer, SNDFILE* file, bool floatFrames) {
    constexpr size_t FRAMES = 4096;
    std::vector<float> floats(2 * FRAMES);
    std::vector<int16_t> shorts(2 * FRAMES);
    for (;;) {
        const size_t count = floatFrames ? replayer->render(floats.data(), FRAMES)
                                         : replayer->render(shorts.data(), FRAMES);
        if (count == 0) return true;
        const sf_count_t frames = static_cast<sf_count_t>(count);
        const sf_count_t written = floatFrames ? sf_writef_float(file, floats.data(), frames)
                                               : sf_writef_short(file, shorts.data(), frames);
        if (written != frames) return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) return 2;
    zym::Replayer replayer;
    if (!replayer.loadFile(options.input, options.rate)) {
        std::fprintf(stderr, "replayerRender: %s: %s\n", options.input, replayer.error());
        return 1;
    }
    replayer.setInterpolation(options.interpolation);
    if (options.seconds > 0) replayer.setPlayTime(options.seconds);
    SF_INFO info = {};
    info.samplerate = options.rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (options.floatFrames ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(options.output, SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "replayerRender: %s: %s\n", options.output, sf_strerror(nullptr));
        return 1;
    }
    const bool written = renderInto(&replayer, file, options.floatFrames);
    if (sf_close(file) != 0 || !written) {
        std::fprintf(stderr, "replayerRender: %s: the write failed\n", options.output);
        return 1;
    }
    return 0;
}
