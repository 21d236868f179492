#include "tools/moduleTools/commandLine.h"

#include <strings.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "zym/version.h"

namespace {

constexpr size_t HELP_WIDTH = 79;
// Descriptions start at this column, which leaves them 79 - 24 = 55 characters a line.
constexpr size_t NAME_COLUMN = 24;

// Breaks text into lines of at most width characters at spaces; a newline in
// text starts a new line.
std::string wrapText(const std::string& text, size_t width) {
    std::string wrapped, line, word;
    std::istringstream paragraphs(text);
    std::string paragraph;
    bool firstParagraph = true;
    while (std::getline(paragraphs, paragraph)) {
        // The break goes before each paragraph but the first, so a final newline in text adds no
        // empty line.
        if (!firstParagraph) wrapped += '\n';
        firstParagraph = false;
        std::istringstream words(paragraph);
        line.clear();
        while (words >> word) {
            // The 1 counts the joining space. An empty line takes a word of whatever length, so
            // one longer than width stands unbroken on its own line.
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                wrapped += line + '\n';
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        wrapped += line;
    }
    return wrapped;
}

// The help layout of the tools: the usage text, the options in the order they
// were added with their value names and wrapped descriptions, the notes.
class ToolHelp : public CLI::Formatter {
public:
    ToolHelp(std::string usage, std::string notes) : usage_(std::move(usage)), notes_(std::move(notes)) {
        column_width(NAME_COLUMN);
    }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string text = usage_ + "\nOptions:\n";
        // Leaves out positional arguments and options with an empty group, which is how CLI11
        // marks hidden ones.
        auto shown = [](const CLI::Option* option) {
            return option->nonpositional() && !option->get_group().empty();
        };
        for (const CLI::Option* option : app->get_options(shown)) text += make_option(option, false);
        return notes_.empty() ? text : text + "\n" + notes_;
    }

    std::string make_option_name(const CLI::Option* option, bool) const override {
        // Asks for all the names, which CLI11 joins with bare commas; the loop turns "-h,--help"
        // into "-h, --help".
        std::string names = option->get_name(false, true);
        std::string spaced;
        for (char c : names) spaced += c == ',' ? std::string(", ") : std::string(1, c);
        return spaced;
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_size() != 0 ? " " + option->get_type_name() : std::string();
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapText(option->get_description(), HELP_WIDTH - NAME_COLUMN);
    }

private:
    std::string usage_;
    std::string notes_;
};

// A number for a message: whole numbers without a fraction.
std::string shortNumber(double value) {
    char text[32];
    // %g drops trailing zeros: 21600.0 prints as 21600 and 0.5 as 0.5.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

void prepareCommandLine(CLI::App* app, const char* tool, const std::string& usage, const std::string& notes) {
    app->name(tool);
    app->formatter(std::make_shared<ToolHelp>(usage, notes));
    app->set_help_flag("-h,--help", "print this help and exit");
    app->set_version_flag("--version", std::string(tool) + " " + ZYM_VERSION, "print the version and exit");
    // CLI11 copies these defaults into an option as it is added, so the tool must add its options
    // after this call.
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

int parseCommandLine(CLI::App* app, int argc, char** argv, const char* tool) {
    try {
        // The exceptions caught below all derive from ParseError, so its handler must stay last or
        // it would take help and version requests for errors.
        app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app->help().c_str(), stdout);
        return EXIT_DONE;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return EXIT_DONE;
    } catch (const CLI::ArgumentMismatch& error) {
        // CLI11 words a missing value as "--seconds: 1 required S missing".
        std::string problem = error.what();
        size_t colon = problem.find(':');
        // The length test comes first because size() - 7 would wrap round on a shorter text. The
        // example above becomes "--seconds needs a value".
        bool missing = problem.size() > 7 && problem.compare(problem.size() - 7, 7, "missing") == 0;
        return commandLineError(tool, missing && colon != std::string::npos
                                          ? problem.substr(0, colon) + " needs a value"
                                          : problem);
    } catch (const CLI::ParseError& error) {
        std::string problem = error.what();
        // Keeps the message on the single line that callers are promised.
        for (char& c : problem) c = c == '\n' ? ' ' : c;
        return commandLineError(tool, problem);
    }
    return -1;
}

CLI::Validator numberBetween(double lowest, double highest, bool lowestExcluded) {
    std::string range = lowestExcluded ? "above " + shortNumber(lowest) + " and at most " + shortNumber(highest)
                                       : "from " + shortNumber(lowest) + " to " + shortNumber(highest);
    // Captures by copy because the validator is run during parsing, long after this function's
    // locals are gone. The empty last argument is its description, which CLI11 would otherwise add
    // to the value name in the help.
    return CLI::Validator(
        [=](std::string& text) {
            double value = 0.0;
            // The bounds are tested only after a successful read. With 0 as lowest and
            // lowestExcluded set, "0" is refused and "0.1" passes.
            bool inside = readNumber(text, &value) && value <= highest &&
                          (lowestExcluded ? value > lowest : value >= lowest);
            return inside ? std::string() : "needs a number " + range + ", not '" + text + "'";
        },
        "");
}

CLI::Validator oneOfNames(const std::vector<std::string>& names) {
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return CLI::Validator(
        [names, listed](std::string& text) {
            for (const std::string& name : names)
                if (strcasecmp(name.c_str(), text.c_str()) == 0) return std::string();
            return "needs " + listed + ", not '" + text + "'";
        },
        "");
}

CLI::Validator wholeNumberBetween(int64_t lowest, int64_t highest) {
    std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [=](std::string& text) {
            int64_t value = 0;
            // Text too large for 64 bits already fails in readWholeNumber, so it gets the same
            // message as a value outside the range.
            bool inside = readWholeNumber(text, &value) && value >= lowest && value <= highest;
            return inside ? std::string() : "needs a whole number from " + range + ", not '" + text + "'";
        },
        "");
}

const char PROFILES_NOTE[] =
    "Profiles: tracker, the default, plays a module as the trackers it was made in\n"
    "do, intro exactly as the Zymbrantic intro plays its own song. They differ in\n"
    "the tempo (ticks of whole frames), Kxx key-off on tick xx, a key-off without\n"
    "a volume envelope, one-point envelopes, volume-column slides and tremor on\n"
    "a row's first tick, the global volume reaching every voice, E5y fine-tune,\n"
    "the tremolo, 1xx past the Amiga table's top and EDy note delays.\n"
    "\n";

void addProfileOption(CLI::App* app, zym::Profile* profile) {
    const std::map<std::string, zym::Profile> names = {{"tracker", zym::Profile::tracker},
                                                       {"intro", zym::Profile::intro}};
    app->add_option("--profile", *profile,
                    "how the songs are played: tracker (the default) as the trackers they were written in play "
                    "them, intro as the Zymbrantic intro plays its own song")
        ->type_name("PROFILE")
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case).description(""))
        ->transform(oneOfNames({"tracker", "intro"}));
}

void addInterpolationOption(CLI::App* app, zym::Interpolation* interpolation) {
    const std::map<std::string, zym::Interpolation> names = {{"nearest", zym::Interpolation::nearest},
                                                             {"linear", zym::Interpolation::linear},
                                                             {"cubic", zym::Interpolation::cubic},
                                                             {"sinc", zym::Interpolation::sinc}};
    app->add_option("--interpolation", *interpolation,
                    "how samples are read between their frames: nearest, linear (the default), cubic (a 4-point "
                    "cubic) or sinc (a windowed sinc, the cleanest)")
        ->type_name("KIND")
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case).description(""))
        ->transform(oneOfNames({"nearest", "linear", "cubic", "sinc"}));
}

void addStereoSeparationOption(CLI::App* app, int32_t* percent) {
    app->add_option("--stereo-separation", *percent,
                    "stereo width in percent: 0 gives both sides the same mono mix, 100 (the default) the song's "
                    "own panning, up to 200 twice as wide")
        ->type_name("PCT")
        ->check(wholeNumberBetween(0, 200));
}
