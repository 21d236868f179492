// The build-time glyph compiler refuses a damaged glyph file with a message
// naming the fault, rather than building a font from it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened reads as an empty string, so a missing glyph file yields no lines
// and is caught by the size check at the start of the test.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> glyphFileLines() {
    std::istringstream in(readFile(ZYM_GLYPH_FILE));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Index of the header line of `code`'s block.
size_t headerOf(const std::vector<std::string>& lines, int code) {
    // The trailing space makes the code match as a whole number: "glyph 65 " does not match a
    // header for 650.
    const std::string header = "glyph " + std::to_string(code) + " ";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(header, 0) == 0) {
            return i;
        }
    }
    // No such block: the result is one past the last index. The edits below use it unchecked, so
    // the glyph file must hold blocks for 32, 65 and 66.
    return lines.size();
}

struct Outcome {
    int status;
    std::string messages;
};

// Runs the compiler on `lines` and returns its exit status and stderr.
Outcome compile(const std::vector<std::string>& lines) {
    const char* directory = std::getenv("TMPDIR");
    // The process id keeps test programs running at the same time apart. Cases within one process
    // reuse the same names, so they must run one after another.
    const std::string base = std::string(directory != nullptr ? directory : "/tmp") + "/zym-glyphs." +
                             std::to_string(getpid());
    {
        // The enclosing block closes the stream, so the whole file is written out before the
        // compiler reads it.
        std::ofstream out(base + ".txt");
        for (const std::string& line : lines) {
            out << line << "\n";
        }
    }
    // In two steps: GCC 12 at -O2 takes the single chain of + on a temporary
    // for a copy past that string's inline buffer (-Warray-bounds).
    std::string command = ZYM_GLYPH_COMPILER;
    command += " " + base + ".txt " + base + ".cpp 2>" + base + ".err";
    const int status = std::system(command.c_str());
    // The status is that of the shell running the command, or -1 if it did not exit normally. The
    // messages must be read before the files are removed.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(base + ".err")};
    std::remove((base + ".txt").c_str());
    std::remove((base + ".cpp").c_str());
    std::remove((base + ".err").c_str());
    return outcome;
}

TEST(GlyphCompiler, AcceptsTheGlyphFileAndRefusesDamagedCopies) {
    using Edit = std::function<void(std::vector<std::string>&)>;
    struct Case {
        const char* what;
        Edit edit;
        const char* message;  // empty: accepted
    };
    // Offset 6 is just past "glyph ", so replace(6, 2, ...) swaps a two-digit code. Changing 66 to
    // 60 stays within 32..255 but falls below the 65 before it, so only the order is wrong.
    const Case cases[] = {
        {"the file as it is", [](auto&) {}, ""},
        {"a cell that is neither # nor .", [](auto& l) { l[headerOf(l, 65) + 3][5] = 'x'; }, "cells are"},
        {"a row one cell short", [](auto& l) { l[headerOf(l, 65) + 3].resize(31); }, "exactly 32 cells"},
        {"codes out of order", [](auto& l) { l[headerOf(l, 66)].replace(6, 2, "60"); }, "codes must rise"},
        {"a code outside 32..255", [](auto& l) { l[headerOf(l, 32)].replace(6, 2, "31"); }, "out of range"},
        {"a malformed header", [](auto& l) { l[headerOf(l, 65)] = "glyph 65 x 0 y 0"; }, "expected"},
        {"a glyph missing",
         [](auto& l) {
             // A block is 27 lines, the header and 26 more. Erasing one of the 139 blocks leaves
             // the 138 that the message must name.
             const auto at = l.begin() + std::ptrdiff_t(headerOf(l, 65));
             l.erase(at, at + 27);
         },
         "138 glyphs"},
        {"the file ending inside an image", [](auto& l) { l.resize(l.size() - 3); }, "ends inside an image"},
    };
    const std::vector<std::string> original = glyphFileLines();
    ASSERT_GT(original.size(), 139u * 27u);
    for (const Case& c : cases) {
        // Each case edits a fresh copy, so damage never carries over to the next.
        std::vector<std::string> lines = original;
        c.edit(lines);
        const Outcome outcome = compile(lines);
        if (*c.message == '\0') {
            EXPECT_EQ(outcome.status, 0) << c.what << ": " << outcome.messages;
        } else {
            EXPECT_NE(outcome.status, 0) << c.what;
            // The text is checked as well as the status, so a compiler that fails for another
            // reason does not pass.
            EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << c.what << ": " << outcome.messages;
        }
    }
}

}  // namespace
