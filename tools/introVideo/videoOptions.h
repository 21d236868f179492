// The command line of intro-video.
#pragma once

#include <string>

struct VideoOptions {
    std::string output;  // .mkv, .mp4 or .webm
    bool lossless = false;
    double seconds = -1.0;  // -1: up to the default end
    double from = 0.0;      // seconds into the show of the first frame
    int width = 0;          // picture size; 0 x 0: the intro's own
    int height = 0;
    std::string chroma;        // "420" or "444"; empty: the container's usual one
    std::string videoEncoder;  // a libavcodec encoder name; empty: the container's usual one
    std::string audioEncoder;
    bool force = false;  // replace an existing OUT
    bool quiet = false;
};

// The longest show --from and --seconds reach: six hours.
constexpr double MAX_VIDEO_SECONDS = 6.0 * 3600.0;
// The largest picture side --size accepts.
constexpr int MAX_VIDEO_SIDE = 8192;

// Parses argv. Gives -1 to go on, else the exit status: 0 after --help or
// --version, 2 after a one-line message on stderr about a wrong command line.
int parseVideoOptions(int argc, char** argv, VideoOptions* options);

// Reads "WxH" with both sides even and from 16 to MAX_VIDEO_SIDE; false
// with a reason ("needs WxH ...") otherwise.
bool parseVideoSize(const std::string& text, int* width, int* height, std::string* reason);
