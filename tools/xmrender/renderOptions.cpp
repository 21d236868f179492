#include "tools/xmrender/renderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A number in (0, maximum]; false for anything else, trailing junk included.
bool parsePositive(const char* text, double maximum, double* value) {
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(parsed)) return false;
    if (parsed <= 0.0 || parsed > maximum) return false;
    *value = parsed;
    return true;
}

// A whole number in [1, maximum].
bool parseCount(const char* text, int32_t maximum, int32_t* value) {
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || parsed < 1 || parsed > maximum) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

// True when name ends in suffix, letter case ignored.
bool endsWith(const std::string& name, const char* suffix) {
    size_t length = std::strlen(suffix);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, suffix) == 0;
}

// Takes the value of an option given as "--name value" or "--name=value".
bool optionValue(int argc, char** argv, int* index, const char* inlineValue, const char** value) {
    if (inlineValue != nullptr) {
        *value = inlineValue;
        return true;
    }
    if (*index + 1 >= argc) return false;
    *index += 1;
    *value = argv[*index];
    return true;
}

// Applies one option with a value; false with a message when it is wrong.
bool applyValueOption(const std::string& name, const char* value, RenderOptions* options, std::string* error) {
    std::string given = std::string(", not '") + value + "'";
    if (name == "--loops") {
        if (parseCount(value, 1000000, &options->loops)) return true;
        *error = "--loops needs a whole number from 1 to 1000000" + given;
        return false;
    }
    bool seconds = name == "--seconds";
    double maximum = seconds ? MAX_RENDER_SECONDS : MAX_RENDER_SECONDS / 60.0;
    if (parsePositive(value, maximum, seconds ? &options->seconds : &options->maxMinutes)) return true;
    *error = name + " needs a positive number of at most " + std::to_string(static_cast<int>(maximum)) + given;
    return false;
}

// Applies one argument that starts with "--"; false with a message.
bool applyOption(int argc, char** argv, int* index, RenderOptions* options, std::string* error) {
    std::string argument = argv[*index];
    size_t equals = argument.find('=');
    std::string name = argument.substr(0, equals);
    const char* inlineValue = equals == std::string::npos ? nullptr : argv[*index] + equals + 1;
    if (name == "--seconds" || name == "--max-minutes" || name == "--loops") {
        const char* value = nullptr;
        if (!optionValue(argc, argv, index, inlineValue, &value)) {
            *error = name + " needs a value";
            return false;
        }
        return applyValueOption(name, value, options, error);
    }
    bool* flag = name == "--quiet" ? &options->quiet : name == "--info" ? &options->info
               : name == "--help" ? &options->help : nullptr;
    if (flag == nullptr || inlineValue != nullptr) {
        *error = "unknown option '" + argument + "'";
        return false;
    }
    *flag = true;
    return true;
}

// Checks the positional arguments against the mode.
bool checkArguments(const RenderOptions& options, int positionals, std::string* error) {
    int wanted = options.info ? 1 : 2;
    if (positionals != wanted) {
        *error = options.info ? "--info takes exactly one INPUT.xm" : "expected INPUT.xm and OUTPUT";
        return false;
    }
    if (!options.info && options.output != "-" && !endsWith(options.output, ".wav") &&
        !endsWith(options.output, ".flac")) {
        *error = "OUTPUT must end in .wav or .flac, or be - for WAV on standard output: '" + options.output + "'";
        return false;
    }
    return true;
}

}  // namespace

bool parseRenderOptions(int argc, char** argv, RenderOptions* options, std::string* error) {
    int positionals = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "-h") {
            options->help = true;
        } else if (!optionsEnded && argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
            if (!applyOption(argc, argv, &i, options, error)) return false;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            *error = "unknown option '" + argument + "'";
            return false;
        } else {
            positionals += 1;
            if (positionals == 1) options->input = argument;
            if (positionals == 2) options->output = argument;
        }
    }
    return options->help || checkArguments(*options, positionals, error);
}

int64_t renderLimitFrames(const RenderOptions& options) {
    double seconds = options.seconds > 0.0 ? options.seconds : -1.0;
    if (options.maxMinutes > 0.0 && (seconds < 0.0 || options.maxMinutes * 60.0 < seconds)) {
        seconds = options.maxMinutes * 60.0;
    }
    if (seconds < 0.0) seconds = DEFAULT_MAX_MINUTES * 60.0;
    return std::llround(seconds * RENDER_RATE);
}

const char* renderUsage() {
    return "Usage: xmrender INPUT.xm OUTPUT [--seconds S] [--loops N] [--max-minutes M] [--quiet]\n"
           "       xmrender --info INPUT.xm\n"
           "\n"
           "Renders an Extended Module (XM) at 44,100 Hz, 16-bit stereo, into OUTPUT:\n"
           "a WAV file (.wav), a FLAC file (.flac), or - for WAV on standard output.\n"
           "\n"
           "  --seconds S      stop after S seconds: exactly S x 44,100 frames, rounded\n"
           "                   to the nearest frame\n"
           "  --loops N        stop after N passes through the song (default 1)\n"
           "  --max-minutes M  bound on a song that never repeats (default 30;\n"
           "                   --seconds alone replaces it)\n"
           "  --quiet          no progress line (it is shown only on a terminal anyway)\n"
           "  --info           print the module's header figures instead of rendering\n"
           "  --help           this text\n"
           "\n"
           "End of the song: a pass ends when playback comes back to a row it has\n"
           "already started in this pass (the same order position and row, with the\n"
           "same pattern-loop counters), as the wrap to the restart position or a\n"
           "backwards jump does; the render stops before that row sounds. The render\n"
           "ends at the end of pass N, after S seconds or at the bound, whichever\n"
           "comes first.\n"
           "\n"
           "Exit status: 0 done, 1 the input cannot be read or played, 2 wrong command\n"
           "line, 3 the output cannot be written.\n";
}
