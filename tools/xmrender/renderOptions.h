// The command line of xmrender.
#pragma once

#include <cstdint>
#include <string>

// Frames per second of every render.
constexpr int32_t RENDER_RATE = 44100;
// The longest render asked for by --seconds or --max-minutes: six hours,
// which still fits a WAV file's 32-bit sizes.
constexpr double MAX_RENDER_SECONDS = 6.0 * 3600.0;
constexpr double DEFAULT_MAX_MINUTES = 30.0;

struct RenderOptions {
    std::string input;
    std::string output;       // a .wav or .flac path, or "-" for WAV on stdout
    double seconds = -1.0;    // -1: not given
    double maxMinutes = -1.0; // -1: not given
    int32_t loops = 1;
    bool quiet = false;
    bool info = false;
    bool help = false;
};

// Parses argv; false with a one-line message when the command line is wrong.
bool parseRenderOptions(int argc, char** argv, RenderOptions* options, std::string* error);

// The frames the render may not exceed: --seconds and --max-minutes when
// given (the smaller of the two), else the default limit of 30 minutes.
int64_t renderLimitFrames(const RenderOptions& options);

// The usage text printed by --help.
const char* renderUsage();
