// The command line of xmrender, and the render length it asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/xmrender/sampleFormat.h"
#include "zym/replayer.h"

constexpr int32_t DEFAULT_RATE = 44100;
constexpr int32_t LOWEST_RATE = 8000;
constexpr int32_t HIGHEST_RATE = 192000;
// The longest render asked for by --seconds or --max-minutes: six hours.
constexpr double MAX_RENDER_SECONDS = 6.0 * 3600.0;
constexpr double MAX_FADE_SECONDS = 3600.0;
constexpr double DEFAULT_MAX_MINUTES = 30.0;

struct RenderOptions {
    std::vector<std::string> inputs;
    std::string output;          // a .wav or .flac path, or "-"; empty with -o
    std::string outputDir;       // -o DIR; empty without
    std::string format = "wav";  // the files' extension with -o
    int32_t rate = DEFAULT_RATE;
    zym::Profile profile = zym::Profile::tracker;
    zym::Interpolation interpolation = zym::Interpolation::linear;
    int32_t stereoSeparation = 100;  // percent, 0 to 200
    FrameFormat frameFormat;         // --sample-format and --channels
    double seconds = -1.0;           // -1: not given
    double maxMinutes = -1.0;        // -1: not given
    int32_t loops = 1;
    double fadeSeconds = 0.0;
    double gainDb = 0.0;
    int32_t startOrder = 0;
    uint32_t mutedChannels = 0;  // bit c: channel c + 1 is silent (--mute, --solo)
    int32_t jobs = 1;
    bool force = false;
    bool quiet = false;
    bool info = false;
    bool json = false;
};

// Parses argv. Gives -1 when xmrender should go on, else the status to exit
// with after --help or --version (0) or a wrong command line (2, with its
// one-line message printed).
int parseRenderOptions(int argc, char** argv, RenderOptions* options);

// The length a render asks for, in frames at the render's rate.
struct RenderLength {
    int64_t askedFrames;  // --seconds; -1 to play until the end of the passes
    int64_t boundFrames;  // no more than this before the fade: --max-minutes or its default
    int64_t fadeFrames;   // the fade after them (0: none)
};
RenderLength renderLength(const RenderOptions& options);

// The longest the main part may take, in seconds: --max-minutes, else
// --seconds alone, else the default bound.
double boundSeconds(const RenderOptions& options);
