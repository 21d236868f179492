// The tools' --help, -h and --version, their manual pages, which must name
// the same options with the same value names as --help does, and the README,
// which must show every option.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/tools/toolRunner.h"
#include "zym/version.h"

using namespace zym::detail;

namespace {

// Option name -> value name ("" for a flag).
using OptionTable = std::map<std::string, std::string>;

// The options of --help: lines "  -r, --samplerate HZ   description".
OptionTable helpOptions(const std::string& help) {
    OptionTable options;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        // Takes lines indented by exactly two spaces before a dash; usage lines and
        // deeper-indented continuation lines are passed over.
        if (line.rfind("  -", 0) != 0) continue;
        // The names end at the first double space after the indent, so --help must keep at least
        // two spaces before a description and single ones between names. The example above gives
        // "-r, --samplerate HZ".
        std::string names = line.substr(2, line.find("  ", 2) - 2);
        std::istringstream words(names);
        std::string word, value;
        std::vector<std::string> found;
        while (words >> word) {
            if (word.back() == ',') word.pop_back();
            if (word[0] == '-') found.push_back(word);
            else value = word;
        }
        // Stored only after the whole line is read, as the value comes last: -r and --samplerate
        // both get HZ.
        for (const std::string& name : found) options[name] = value;
    }
    return options;
}

// The text of the \fB...\fR or \fI...\fR spans of a man page line, with
// "\-" read as "-", in order, marked 'B' or 'I'.
std::vector<std::pair<char, std::string>> fontSpans(const std::string& line) {
    std::vector<std::pair<char, std::string>> spans;
    // Stepping by 2 visits the closing \f as a possible opening as well, so in \fBx\fIy\fR both
    // spans are found, while a closing \fR is skipped by the font test. A span not closed on its
    // line is dropped.
    for (size_t at = line.find("\\f"); at != std::string::npos; at = line.find("\\f", at + 2)) {
        char font = at + 2 < line.size() ? line[at + 2] : 'R';
        size_t end = line.find("\\f", at + 3);
        if ((font != 'B' && font != 'I') || end == std::string::npos) continue;
        std::string text = line.substr(at + 3, end - at - 3), plain;
        for (size_t i = 0; i < text.size(); ++i) {
            // Skips only the backslash; the dash is added on the next round, so \-\-help becomes
            // --help.
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
            plain += text[i];
        }
        spans.emplace_back(font, plain);
    }
    return spans;
}

// The options the OPTIONS section lists: the line after each .TP.
OptionTable manOptions(const std::string& page) {
    OptionTable options;
    std::istringstream lines(page);
    std::string line;
    bool inOptions = false, tagLine = false;
    while (std::getline(lines, line)) {
        // Any other section heading switches the reading off again.
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        // Bold spans starting with a dash are names and an italic one is the value, so a flag,
        // having none, keeps "" as it does in helpOptions.
        if (inOptions && tagLine) {
            std::vector<std::string> names;
            std::string value;
            for (const auto& [font, text] : fontSpans(line)) {
                if (font == 'B' && text[0] == '-') names.push_back(text);
                if (font == 'I') value = text;
            }
            for (const std::string& name : names) options[name] = value;
        }
        // Set at the end of the round, so that it speaks of the previous line when the next one is
        // looked at.
        tagLine = line == ".TP";
    }
    return options;
}

// A file that cannot be opened gives an empty string, which the tests check for before searching
// the text.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Tool {
    const char* name;
    std::string program;
    const char* operands;  // what follows [OPTIONS] in the first usage line
};
const Tool TOOLS[] = {{"xmrender", ZYM_XMRENDER, "INPUT.xm"},
                      {"xmplay", ZYM_XMPLAY, "INPUT.xm"},
                      {"intro-frames", ZYM_INTRO_FRAMES, "OUTDIR FRAME..."},
                      {"intro-video", ZYM_INTRO_VIDEO, "OUT"}};

TEST(ToolHelp, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const Tool& tool : TOOLS) {
        SCOPED_TRACE(tool.name);
        ToolRun help = runTool(tool.program, {"--help"});
        EXPECT_EQ(help.exitStatus, 0);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + tool.name + " [OPTIONS] " + tool.operands, 0), 0u)
            << help.out;
        EXPECT_NE(help.out.find("Exit status: 0 done"), std::string::npos);
        EXPECT_TRUE(help.err.empty());
        ToolRun shortHelp = runTool(tool.program, {"-h"});
        EXPECT_EQ(shortHelp.exitStatus, 0);
        EXPECT_EQ(shortHelp.out, help.out);
        ToolRun version = runTool(tool.program, {"--version"});
        EXPECT_EQ(version.exitStatus, 0);
        EXPECT_EQ(version.out, std::string(tool.name) + " " + ZYM_VERSION + "\n");
    }
}

TEST(ToolHelp, ManualPagesListTheOptionsOfHelp) {
    for (const Tool& tool : TOOLS) {
        SCOPED_TRACE(tool.name);
        std::string page = readText(std::string(ZYM_SOURCE_DIR) + "/docs/man/" + tool.name + ".1");
        ASSERT_FALSE(page.empty()) << "no manual page for " << tool.name;
        EXPECT_NE(page.find(".SH NAME\n" + std::string(tool.name) + " \\- "), std::string::npos);
        OptionTable fromHelp = helpOptions(runTool(tool.program, {"--help"}).out);
        // Guards the comparison below: if the layout of --help changed and no line were
        // recognised, two empty tables would compare equal.
        EXPECT_GT(fromHelp.size(), 3u);
        // Whole tables are compared, so an option found on one side only fails, as does a
        // differing value name.
        EXPECT_EQ(manOptions(page), fromHelp);
    }
}

TEST(ToolHelp, TheReadmeShowsEveryOption) {
    std::string readme = readText(std::string(ZYM_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const Tool& tool : TOOLS) {
        SCOPED_TRACE(tool.name);
        for (const auto& [name, value] : helpOptions(runTool(tool.program, {"--help"}).out)) {
            // Either `--seconds` alone or with its value name inside the same backquotes counts.
            // The closing backquote keeps a longer option with the same beginning from passing for
            // it. Short and long names are separate entries, so both must appear.
            bool shown = readme.find("`" + name + "`") != std::string::npos ||
                         (!value.empty() && readme.find("`" + name + " " + value + "`") != std::string::npos);
            EXPECT_TRUE(shown) << name;
        }
    }
}

}  // namespace
