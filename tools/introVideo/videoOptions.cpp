#include "tools/introVideo/videoOptions.h"

#include "zym/version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>

namespace {

constexpr int EXIT_USAGE = 2;

// Reads one side of a size: decimal digits only, even, within the bounds.
bool parseSide(const std::string& text, int* side) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, *side);
    return error == std::errc() && rest == end && !text.empty() && *side >= 16 && *side <= MAX_VIDEO_SIDE &&
           *side % 2 == 0;
}

// The text shown after the options in --help.
const char* const helpFooter = R"(
Draws the intro off screen (no display server needed) at 60 frames per second,
the show a 60 Hz display gives, with the embedded song rendered as the intro
plays it, and writes both into OUT:
  .mkv   H.264 and FLAC      (--lossless: FFV1 RGB and FLAC)
  .mp4   H.264 and AAC       (--lossless: H.264 RGB at qp 0 and ALAC)
  .webm  VP9 and Opus        (no lossless form: WebM has no lossless audio)
Lossless frames decode to exactly the pixels intro-frames writes, and lossless
audio to exactly the samples xmrender writes for the song.

By default the video runs from the first frame until the last credit line has
gone, then three seconds more. The file is written under a temporary name
beside OUT and renamed when complete, so an interrupted export leaves no OUT.
An existing OUT is not replaced unless -f is given.

Exit status: 0 done, 1 the intro cannot be drawn or played, 2 wrong command
line, 3 OUT cannot be written (or an encoder is missing). Interrupted, it
removes its partial file and dies of the signal.)";

// Declares every option on `app`, bound to `options`; --size goes to `size`.
void declareOptions(CLI::App& app, VideoOptions* options, std::string* size) {
    app.set_version_flag("--version", std::string("intro-video ") + ZYM_VERSION);
    app.add_option("OUT", options->output, "the video file: .mkv, .mp4 or .webm")->required();
    app.add_flag("--lossless", options->lossless, "lossless picture and sound (.mkv or .mp4)");
    app.add_option("--seconds", options->seconds, "length in seconds (rounded to whole frames)")
        ->type_name("S")
        ->check(CLI::Range(1.0 / 120.0, MAX_VIDEO_SECONDS));
    app.add_option("--from", options->from, "start S seconds into the show (rounded to a whole frame)")
        ->type_name("S")
        ->check(CLI::Range(0.0, MAX_VIDEO_SECONDS));
    app.add_option("--size", *size, "picture size, scaled and letterboxed as the intro does on such a screen")
        ->type_name("WxH");
    app.add_option("--video-encoder", options->videoEncoder, "use this libavcodec encoder for the picture")
        ->type_name("NAME");
    app.add_option("--audio-encoder", options->audioEncoder, "use this libavcodec encoder for the sound")
        ->type_name("NAME");
    app.add_flag("-f,--force", options->force, "replace an existing OUT; without it, intro-video refuses");
    app.add_flag("--quiet", options->quiet, "no progress bar (it is shown only on a terminal anyway)");
    app.footer(helpFooter);
}

} // namespace

bool parseVideoSize(const std::string& text, int* width, int* height, std::string* reason) {
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos || !parseSide(text.substr(0, cross), width) ||
        !parseSide(text.substr(cross + 1), height)) {
        *reason = "--size needs WxH with even sides from 16 to " + std::to_string(MAX_VIDEO_SIDE) + ", not '" +
                  text + "'";
        return false;
    }
    return true;
}

int parseVideoOptions(int argc, char** argv, VideoOptions* options) {
    CLI::App app{"Exports the intro, picture and music, to a video file.", "intro-video"};
    std::string size;
    declareOptions(app, options, &size);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "intro-video: %s (see intro-video --help)\n", error.what());
        return EXIT_USAGE;
    }
    std::string reason;
    if (!size.empty() && !parseVideoSize(size, &options->width, &options->height, &reason)) {
        std::fprintf(stderr, "intro-video: %s\n", reason.c_str());
        return EXIT_USAGE;
    }
    return -1;
}
