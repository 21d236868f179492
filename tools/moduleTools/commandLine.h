// What the tools' command lines share: the help layout (usage lines, then
// the options with wrapped descriptions, then the notes), --help and
// --version, and number checks whose messages say what was wrong in our
// words, with the exit statuses (toolStatus.h). Parsing itself is CLI11's.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/moduleTools/numberText.h"
#include "tools/moduleTools/toolStatus.h"
#include "zym/replayer.h"

// Sets up app for tool: the help text is usage (the usage lines and what the
// tool does), the options in the order they were added, then notes; -h and
// --help print it, --version prints "tool VERSION". A repeated option keeps
// its last value, as most tools do.
void prepareCommandLine(CLI::App* app, const char* tool, const std::string& usage, const std::string& notes);

// Parses argv. Gives -1 when the tool should go on, else the status to exit
// with: 0 after printing the help or the version on standard output, 2 after
// printing one line "tool: what is wrong (see tool --help)" on standard error.
int parseCommandLine(CLI::App* app, int argc, char** argv, const char* tool);

// A number in [lowest, highest] (above lowest only when lowestExcluded);
// the message names the range. Trailing characters are refused.
CLI::Validator numberBetween(double lowest, double highest, bool lowestExcluded);

// One of names, letter case ignored; the message lists them ("needs s16,
// s24 or f32, not 's8'"). Added as a transform after the transformer that
// turns the name into its value, it runs before it (CLI11 runs the
// transforms last added first).
CLI::Validator oneOfNames(const std::vector<std::string>& names);

// A whole decimal number in [lowest, highest].
CLI::Validator wholeNumberBetween(int64_t lowest, int64_t highest);

// The help note on the two playback profiles and where they differ, a
// paragraph ending in an empty line.
extern const char PROFILES_NOTE[];

// --profile tracker|intro: how the songs are played (tracker by default).
void addProfileOption(CLI::App* app, zym::Profile* profile);

// --interpolation nearest|linear|cubic|sinc (linear by default).
void addInterpolationOption(CLI::App* app, zym::Interpolation* interpolation);

// --stereo-separation PCT: the stereo width in percent, 0 to 200 (100 by default).
void addStereoSeparationOption(CLI::App* app, int32_t* percent);
