/*
 * Turns the command line into VideoOptions. The parser writes most values straight into the
 * caller's struct, while OUT and the size land in local variables and are copied over after
 * parsing. A size is read twice by parseVideoSize: first in the validator, to refuse bad text with
 * a reason, then again to store the numbers. A result of -1 means go on; zero or more is the exit
 * status to end with.
 */
#include "tools/introVideo/videoOptions.h"

#include "tools/moduleTools/commandLine.h"

#include <charconv>
#include <cstdio>

namespace {

const char TOOL[] = "intro-video";

const char USAGE[] =
    "Usage: intro-video [OPTIONS] OUT\n"
    "\n"
    "Exports the intro, picture and music, to OUT. The intro is drawn off screen\n"
    "(no display server needed) at 60 frames per second, the show a 60 Hz display\n"
    "gives, with the embedded song as the intro plays it:\n"
    "  .mkv   H.264 4:4:4 and FLAC  (--lossless: FFV1 in RGB and FLAC)\n"
    "  .mp4   H.264 4:2:0 and AAC   (--lossless: H.264 in RGB at qp 0 and ALAC)\n"
    "  .webm  VP9 4:2:0 and Opus    (no lossless form: WebM has no lossless sound)\n"
    "By default the video runs from the first frame until the last credit line\n"
    "has gone, then three seconds more. An existing OUT is not replaced unless -f\n"
    "is given, and OUT appears under its name only once it is complete.\n";

const char NOTES[] =
    "Lossless pictures decode to exactly the pixels intro-frames writes, and\n"
    "lossless sound to exactly the samples xmrender --profile intro writes for the\n"
    "song.\n"
    "Interrupted, intro-video removes its partial file and dies of the signal.\n"
    "\n"
    "Examples:\n"
    "  intro-video zymbrantic.mp4\n"
    "  intro-video archive.mkv --lossless\n"
    "  intro-video credits.webm --from 29 --seconds 95 --size 1920x1080\n"
    "\n"
    "Exit status: 0 done, 1 the intro cannot be drawn or played, 2 wrong command\n"
    "line, 3 OUT cannot be written (or an encoder is missing).\n";

// Reads one side of a size: decimal digits only, even, within the bounds.
bool parseSide(const std::string& text, int* side) {
    const char* end = text.data() + text.size();
    // from_chars skips no spaces, accepts no plus sign and stops at the first character that is no
    // digit, so "640px" leaves rest short of end and is refused. A minus sign is read, but the
    // lower bound then rejects the value. A number too large for int sets error and leaves *side
    // unchanged, which is why error is tested before the range.
    const auto [rest, error] = std::from_chars(text.data(), end, *side);
    return error == std::errc() && rest == end && !text.empty() && *side >= 16 && *side <= MAX_VIDEO_SIDE &&
           *side % 2 == 0;
}

// A validator for --size.
CLI::Validator sizeCheck() {
    // CLI11 takes an empty string from a validator as acceptance and other text as the error to
    // show. The width and height read here are dropped.
    return CLI::Validator(
        [](std::string& text) {
            int width = 0;
            int height = 0;
            std::string reason;
            return parseVideoSize(text, &width, &height, &reason) ? std::string() : reason;
        },
        "");
}

// Declares what is exported: the stretch, the size and the codecs.
void addExportOptions(CLI::App* app, VideoOptions* options, std::string* size) {
    // CLI11 keeps references to these variables and fills them during the parse, so options and
    // size must outlive it. Fields whose option is not given keep the values they had.
    app->add_flag("--lossless", options->lossless, "lossless picture and sound (.mkv or .mp4)");
    app->add_option("--seconds", options->seconds, "export S seconds (rounded to whole frames, at least one)")
        ->type_name("S")
        ->check(numberBetween(0.0, MAX_VIDEO_SECONDS, true));
    app->add_option("--from", options->from, "start S seconds into the show (rounded to a whole frame)")
        ->type_name("S")
        ->check(numberBetween(0.0, MAX_VIDEO_SECONDS, false));
    app->add_option("--size", *size,
                    "scale the picture to W x H pixels (even, 16 to 8192), letterboxed as the "
                    "intro shows it on such a screen; refused when too large to encode within 1.5 GB")
        ->type_name("WxH")
        ->check(sizeCheck());
    app->add_option("--chroma", options->chroma,
                    "colour resolution of lossy pictures: 444 keeps every pixel's colour (the .mkv default), "
                    "420 gives four pixels one (the .mp4 and .webm default, what browsers and phones play)")
        ->type_name("420|444")
        ->check(oneOfNames({"420", "444"}));
    app->add_option("--video-encoder", options->videoEncoder, "encode the picture with this libavcodec encoder")
        ->type_name("NAME");
    app->add_option("--audio-encoder", options->audioEncoder, "encode the sound with this libavcodec encoder")
        ->type_name("NAME");
}

}  // namespace

bool parseVideoSize(const std::string& text, int* width, int* height, std::string* reason) {
    // Splits at the first lower-case x: "1920x1080" gives "1920" and "1080". In "640x480x2" the
    // second part is "480x2", which parseSide refuses. Width may already be written when the
    // height fails, as with "640x7", so use both only when the result is true.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos || !parseSide(text.substr(0, cross), width) ||
        !parseSide(text.substr(cross + 1), height)) {
        *reason = "needs WxH with even sides from 16 to " + std::to_string(MAX_VIDEO_SIDE) + ", not '" + text +
                  "'";
        return false;
    }
    return true;
}

int parseVideoOptions(int argc, char** argv, VideoOptions* options) {
    CLI::App app;
    prepareCommandLine(&app, TOOL, USAGE, NOTES);
    std::string size;
    addExportOptions(&app, options, &size);
    app.add_flag("-f,--force", options->force, "replace an existing OUT; without it, intro-video refuses");
    app.add_flag("--quiet", options->quiet, "no progress bar (shown only on a terminal anyway)");
    std::vector<std::string> arguments;
    // Gathers every positional argument, so that none or several get the message below. The empty
    // group name keeps this entry out of the help text.
    app.add_option("arguments", arguments)->group("");
    const int status = parseCommandLine(&app, argc, argv, TOOL);
    if (status >= 0) {
        return status;
    }
    if (arguments.size() != 1) {
        return commandLineError(TOOL, "expected one OUT, a .mkv, .mp4 or .webm file");
    }
    options->output = arguments[0];
    std::string reason;
    // Without --size, width and height stay untouched, and main uses the intro's own size for a
    // side that is not above zero. The result needs no test because the validator has already
    // accepted this same text.
    if (!size.empty()) {
        parseVideoSize(size, &options->width, &options->height, &reason);
    }
    return -1;
}
