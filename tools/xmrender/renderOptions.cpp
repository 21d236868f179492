/*
 * Fills a RenderOptions from argv in two stages. The option parser first checks each value by
 * itself and stores it straight into the struct; parseRenderOptions then checks what depends on
 * several options together, such as the output's name against the sample format, or the render's
 * length against what a WAV file holds. Those later checks need the positional arguments already
 * sorted into inputs and output. renderLength and boundSeconds turn the time options into frames,
 * here for the size check and for callers that hold the finished options.
 */
#include "tools/xmrender/renderOptions.h"

#include <strings.h>

#include <cmath>
#include <map>

#include "tools/moduleTools/channelList.h"
#include "tools/moduleTools/commandLine.h"

namespace {

const char TOOL[] = "xmrender";

const char USAGE[] =
    "Usage: xmrender [OPTIONS] INPUT.xm OUTPUT\n"
    "       xmrender [OPTIONS] -o DIR INPUT.xm...\n"
    "       xmrender --info [--json] [OPTIONS] INPUT.xm...\n"
    "\n"
    "Renders an Extended Module (XM) to 16-bit stereo (or 24-bit or float,\n"
    "--sample-format; or mono, --channels 1), 44,100 Hz unless -r says otherwise,\n"
    "into OUTPUT: a WAV file (.wav), a FLAC file (.flac), or - for WAV on\n"
    "standard output. With -o, every INPUT is rendered into DIR (made if missing)\n"
    "as NAME.wav (or NAME.flac). An existing file is not replaced unless -f is\n"
    "given, and a file appears under its name only once it is complete.\n";

const char END_OF_SONG[] =
    "End of the song: a pass ends when playback comes back to a row it has\n"
    "already started in this pass (the same order position and row, with the\n"
    "same pattern-loop counters), as the wrap to the restart position or a\n"
    "backwards jump does; the render stops before that row sounds. With\n"
    "--start-order N, the rows played before order N count as played. The\n"
    "render ends at the end of pass N, or after exactly S seconds with\n"
    "--seconds, or at the --max-minutes bound, whichever it meets first; --fade\n"
    "then adds its seconds.\n"
    "\n";

// After the profiles' note the help's examples and exit statuses.
const char EXAMPLES_AND_STATUS[] =
    "Examples:\n"
    "  xmrender song.xm song.flac --loops 2 --fade 10\n"
    "  xmrender -o renders -j 4 --format flac *.xm\n"
    "  xmrender song.xm - --seconds 30 --solo 1-4 | aplay\n"
    "\n"
    "Exit status: 0 done, 1 an input cannot be read or played, 2 wrong command\n"
    "line, 3 an output cannot be written (with several inputs, the worst).\n";

// A validator for --mute and --solo.
CLI::Validator channelListCheck() {
    // CLI11 takes an empty string from a validator as success and any other text as the error to
    // show. The mask is thrown away here: parseRenderOptions parses the same text again once both
    // lists are known.
    return CLI::Validator(
        [](std::string& text) {
            uint32_t mask = 0;
            std::string reason;
            return parseChannelList(text, &mask, &reason) ? std::string() : reason;
        },
        "");
}

// Declares --sample-format.
void addSampleFormatOption(CLI::App* app, SampleFormat* sample) {
    // CLI11 runs the transform added last first, so oneOfNames sees the name as it was typed, and
    // CheckedTransformer then turns it into the enum's value. CheckedTransformer alone would also
    // let the mapped numbers through.
    const std::map<std::string, SampleFormat> names = {{"s16", SampleFormat::s16},
                                                       {"s24", SampleFormat::s24},
                                                       {"f32", SampleFormat::f32}};
    app->add_option("--sample-format", *sample,
                    "the samples written: s16 (16-bit, the default), s24 (24-bit: the mix rounded to 24 bits) or "
                    "f32 (32-bit float, WAV only: the mix as it is, not clipped)")
        ->type_name("FORMAT")
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case).description(""))
        ->transform(oneOfNames({"s16", "s24", "f32"}));
}

// Text values that become numbers after parsing.
struct TextValues {
    // Kept as text because the two lists end up in one mask, which can be worked out only when
    // both have been read. Empty means the option was not given.
    std::string mute;
    std::string solo;
};

// Declares the length options: rate, seconds, loops, bound and fade.
void addLengthOptions(CLI::App* app, RenderOptions* options) {
    app->add_option("-r,--samplerate", options->rate, "frames per second, 8000 to 192000 (default 44100)")
        ->type_name("HZ")
        ->check(wholeNumberBetween(LOWEST_RATE, HIGHEST_RATE));
    app->add_option("--seconds", options->seconds,
                    "render exactly S seconds (S x HZ frames, rounded to the nearest frame), playing on through "
                    "the song's loop as a player would; given with --loops, --seconds wins")
        ->type_name("S")
        ->check(numberBetween(0.0, MAX_RENDER_SECONDS, true));
    app->add_option("--loops", options->loops, "render N passes through the song (default 1)")
        ->type_name("N")
        ->check(wholeNumberBetween(1, 1000000));
    app->add_option("--max-minutes", options->maxMinutes,
                    "bound on the length of a song that never ends (default 30; --seconds alone replaces it); "
                    "a render it cuts short says so on standard error")
        ->type_name("M")
        ->check(numberBetween(0.0, MAX_RENDER_SECONDS / 60.0, true));
    app->add_option("--fade", options->fadeSeconds,
                    "after the passes or seconds asked for, play on S more seconds, fading smoothly to silence")
        ->type_name("S")
        ->check(numberBetween(0.0, MAX_FADE_SECONDS, false));
}

// Declares the options that change what is heard.
void addSoundOptions(CLI::App* app, RenderOptions* options, TextValues* text) {
    addProfileOption(app, &options->profile);
    addInterpolationOption(app, &options->interpolation);
    addStereoSeparationOption(app, &options->stereoSeparation);
    app->add_option("--gain", options->gainDb, "change the level by DB decibels, -60 to 24 (loud parts clip)")
        ->type_name("DB")
        ->check(numberBetween(-60.0, 24.0, false));
    // The range is fixed because no module has been read yet; whether the song has that position
    // is not known at this stage.
    app->add_option("--start-order", options->startOrder,
                    "start at order position N (0 is the first, as the progress line counts), with the speed "
                    "and tempo the song has there")
        ->type_name("N")
        ->check(wholeNumberBetween(0, 255));
    app->add_option("--mute", text->mute, "silence these channels: numbers from 1 and ranges, e.g. 1,3-5")
        ->type_name("LIST")
        ->check(channelListCheck());
    app->add_option("--solo", text->solo, "play only these channels (--mute silences some of them too)")
        ->type_name("LIST")
        ->check(channelListCheck());
}

// Declares where the output goes and how the tool behaves.
void addOutputOptions(CLI::App* app, RenderOptions* options) {
    // The handle is kept so that --format and --jobs can require -o: either one without it is
    // refused by the parser.
    CLI::Option* dir = app->add_option("-o,--output-dir", options->outputDir,
                                       "render every INPUT into DIR (made, with its parents, if missing) as "
                                       "NAME.wav or NAME.flac, printing one summary line per file")
                           ->type_name("DIR");
    app->add_option("--format", options->format, "the files' format with -o: wav (the default) or flac")
        ->type_name("FORMAT")
        ->check(oneOfNames({"wav", "flac"}))
        ->needs(dir);
    addSampleFormatOption(app, &options->frameFormat.sample);
    // maxWavFrames divides by the bytes of a frame, which are a multiple of this number, so 0 must
    // not get through.
    app->add_option("--channels", options->frameFormat.channels,
                    "2 for stereo (the default) or 1 for mono, the mean of left and right")
        ->type_name("N")
        ->check(wholeNumberBetween(1, 2));
    app->add_option("-j,--jobs", options->jobs,
                    "with -o, render up to N files at once, each in a process of "
                    "its own (default 1)")
        ->type_name("N")
        ->check(wholeNumberBetween(1, 256))
        ->needs(dir);
    app->add_flag("-f,--force", options->force, "replace an existing output file; without it, xmrender refuses");
    app->add_flag("--quiet", options->quiet,
                  "no progress line (shown only on a terminal anyway) and no summary "
                  "lines");
    CLI::Option* info = app->add_flag("--info", options->info,
                                      "print each module's figures and playing time (with these options) "
                                      "instead of rendering");
    app->add_flag("--json", options->json, "with --info, one JSON object per module, one per line")->needs(info);
    // Takes every positional argument, the output path included; checkArguments splits that off
    // later. The empty group name keeps the entry out of the help's option list.
    app->add_option("files", options->inputs)->group("");
}

// True when path ends in extension (".wav"), letter case ignored.
bool hasExtension(const std::string& path, const char* extension) {
    // The comparison runs from the last dot to the end of the whole path, so "mix.WAV" matches
    // ".wav", while "a.b/song" compares ".b/song" and does not. A path without a dot must be
    // turned away before the position is used as an offset.
    size_t dot = path.rfind('.');
    return dot != std::string::npos && strcasecmp(path.c_str() + dot, extension) == 0;
}

// Sorts the positional arguments into inputs and output by the mode.
bool checkArguments(RenderOptions* options, std::string* problem) {
    // With --info or -o every positional argument is an input, and output stays empty.
    if (options->info || !options->outputDir.empty()) {
        if (!options->inputs.empty()) return true;
        *problem = "expected at least one INPUT.xm";
        return false;
    }
    if (options->inputs.size() != 2) {
        *problem = "expected INPUT.xm and OUTPUT (or -o DIR and INPUT.xm...)";
        return false;
    }
    // The output must be copied before pop_back destroys it: {"song.xm", "song.flac"} becomes
    // inputs {"song.xm"} and output "song.flac".
    options->output = options->inputs[1];
    options->inputs.pop_back();
    const std::string& output = options->output;
    if (output == "-" || hasExtension(output, ".wav") || hasExtension(output, ".flac")) return true;
    *problem = "OUTPUT must end in .wav or .flac, or be - for WAV on standard output: '" + output + "'";
    return false;
}

// True when the render writes FLAC files.
bool writesFlac(const RenderOptions& options) {
    // Letter case is ignored for format too, since this runs before parseRenderOptions puts it in
    // lower case. An output of "-" has no extension and so counts as WAV.
    return options.outputDir.empty() ? hasExtension(options.output, ".flac")
                                     : strcasecmp(options.format.c_str(), "flac") == 0;
}

// True when the render's frames fit the WAV files or stream it writes.
bool fitsItsOutput(const RenderOptions& options) {
    if (writesFlac(options) || options.info) return true;
    RenderLength length = renderLength(options);
    // The main part ends at the smaller of the two lengths; without --seconds the bound stands in,
    // since the length of the passes is not known before playing. Six hours at 192,000 Hz are
    // 4,147,200,000 frames, more than the 1,073,741,814 that 16-bit stereo allows, and are
    // refused; at 44,100 Hz they are 952,560,000 and fit.
    int64_t main = length.askedFrames >= 0 && length.askedFrames < length.boundFrames ? length.askedFrames
                                                                                      : length.boundFrames;
    return main + length.fadeFrames <= maxWavFrames(options.frameFormat);
}

}  // namespace

// Options not given keep the values the caller's struct came with. After a status of 0 or more the
// struct may be partly filled, so it is of use only after -1.
int parseRenderOptions(int argc, char** argv, RenderOptions* options) {
    CLI::App app;
    prepareCommandLine(&app, TOOL, USAGE, std::string(END_OF_SONG) + PROFILES_NOTE + EXAMPLES_AND_STATUS);
    TextValues text;
    addLengthOptions(&app, options);
    addSoundOptions(&app, options, &text);
    addOutputOptions(&app, options);
    int status = parseCommandLine(&app, argc, argv, TOOL);
    if (status >= 0) return status;
    std::string problem, ignored;
    // Must come before the two checks below, because writesFlac reads the output that this call
    // sets.
    if (!checkArguments(options, &problem)) return commandLineError(TOOL, problem);
    if (options->frameFormat.sample == SampleFormat::f32 && writesFlac(*options) && !options->info) {
        return commandLineError(TOOL, "--sample-format f32 is for WAV only (FLAC holds whole numbers: use s24)");
    }
    if (!fitsItsOutput(*options)) {
        return commandLineError(TOOL,
                                "that is longer than a WAV file can hold at this sample rate; "
                                "render to FLAC or ask for less");
    }
    // The validators have already accepted both texts, so the reason of this second parse is not
    // needed.
    uint32_t muted = 0, solo = 0;
    if (!text.mute.empty()) parseChannelList(text.mute, &muted, &ignored);
    if (!text.solo.empty()) parseChannelList(text.solo, &solo, &ignored);
    // Solo silences the complement of its list, and mute adds to that. With --solo 1-3 --mute 2,
    // solo is 0x7 and muted 0x2, giving 0xFFFFFFFA: channels 1 and 3 sound. Without --solo the
    // complement must be left out, as ~0 would silence every channel.
    options->mutedChannels = muted | (text.solo.empty() ? 0 : ~solo);
    // outputPathFor appends format as the file's extension, so "FLAC" has to become "flac" for the
    // promised NAME.flac.
    for (char& c : options->format) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return -1;
}

// An explicit --max-minutes wins even over a longer --seconds: 7200 seconds with 30 minutes gives
// 1800. With --seconds alone the default does not apply, so 2700 seconds are not cut at 1800.
double boundSeconds(const RenderOptions& options) {
    if (options.maxMinutes > 0.0) return options.maxMinutes * 60.0;
    return options.seconds > 0.0 ? options.seconds : DEFAULT_MAX_MINUTES * 60.0;
}

RenderLength renderLength(const RenderOptions& options) {
    // Rounds to the nearest frame: 1.0001 s at 44,100 Hz is 44,104.41 and gives 44,104. The 64-bit
    // result is needed, as the longest render at the highest rate passes 32 bits.
    auto frames = [&](double seconds) { return std::llround(seconds * options.rate); };
    RenderLength length{};
    // The -1 must stay apart from a real count, as it tells callers to play until the passes end.
    // With --seconds alone, askedFrames and boundFrames come out equal.
    length.askedFrames = options.seconds > 0.0 ? frames(options.seconds) : -1;
    length.boundFrames = frames(boundSeconds(options));
    length.fadeFrames = frames(options.fadeSeconds);
    return length;
}
