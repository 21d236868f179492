// xmrender's failures: each gives one line on stderr naming the file and the
// reason, with status 2 for a wrong command line, 1 for bad input and 3 for
// an output that cannot be written; no damaged module crashes it or hangs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

// True when text is exactly one line.
bool oneLine(const std::string& text) {
    // The newline must be both the last character and the only one, so "a\nb\n" and an unfinished
    // "a" both fail. The empty check comes first because back() on an empty string is undefined.
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

// One run of xmrender and what it must give. The tests pass args through RenderErrors::resolve
// before use, and look for message anywhere in stderr, so a row can leave out the parts of the
// line that vary, such as the scratch folder's path.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args;  // "@x" is replaced by the scratch file x
    int status;
    const char* message;  // part of the line on stderr
};

// GoogleTest builds a new fixture for each test, so the files made here are fresh for each one.
// Within a test the cases share the folder, and what one case leaves there is seen by the next.
class RenderErrors : public ::testing::Test {
protected:
    ScratchFolder scratch;

    void SetUp() override {
        writeFile(scratch.file("song.xm"), writeXm(toneModule({0}, 1)));
        // Module bytes under an audio name: this one file serves as a readable input that is also
        // the output, as an existing output, and as a file given where a folder is needed.
        writeFile(scratch.file("song.wav"), writeXm(toneModule({0}, 1)));
        writeFile(scratch.file("text.xm"), {'h', 'e', 'l', 'l', 'o', '\n'});
        writeFile(scratch.file("empty.xm"), {});
        XmModule crowded = toneModule({0}, 1);
        // Sixteen slots are the format's limit for an instrument, so 17 copies of the first sample
        // go one past it while each sample stays well formed.
        crowded.instruments[0].samples.resize(17, crowded.instruments[0].samples[0]);
        writeFile(scratch.file("crowded.xm"), writeXm(crowded));
        std::vector<uint8_t> signature = writeXm(toneModule({0}, 1));
        // Only the first byte differs from a module that is otherwise intact, so nothing but the
        // letter's case can cause the refusal.
        signature[0] = 'e';  // case counts
        writeFile(scratch.file("lowercase.xm"), signature);
    }

    std::vector<std::string> resolve(const std::vector<std::string>& args) const {
        std::vector<std::string> resolved;
        // Only a leading @ counts: "@a.wav" becomes a.wav in the scratch folder, while "--fast"
        // and "/sys/out.wav" pass unchanged. A lone "@" asks for the empty name, which stands for
        // the folder itself. An empty argument is no problem, as arg[0] then reads the terminating
        // zero.
        for (const std::string& arg : args) resolved.push_back(arg[0] == '@' ? scratch.file(arg.substr(1)) : arg);
        return resolved;
    }
};

TEST_F(RenderErrors, EachFailureGivesOneLineAndItsStatus) {
    // Several rows sit one step outside a limit: 7999 and 192001 Hz, 21601 seconds, channels 0 and
    // 33. The WAV row is over by size: 96,000 frames x 20,000 s x 4 bytes a frame is 7.68 billion
    // bytes, while the 32-bit sizes in a WAV header end near 4.29 billion.
    const ErrorCase cases[] = {
        // Bad input: the line names the file and the reason.
        {"missing file", {"@missing.xm", "@out.wav"}, 1, "missing.xm: no such file or directory"},
        {"directory", {"@", "@out.wav"}, 1, ": is a directory"},
        {"text file", {"@text.xm", "@out.wav"}, 1, "text.xm: not an XM module"},
        {"empty file", {"@empty.xm", "@out.wav"}, 1, "empty.xm: not an XM module"},
        {"signature in lower case", {"@lowercase.xm", "@out.wav"}, 1, "lowercase.xm: not an XM module"},
        {"17 samples in an instrument", {"@crowded.xm", "@out.wav"}, 1, "crowded.xm: the module is refused"},
        {"info on a missing file", {"--info", "@missing.xm"}, 1, "missing.xm: no such file"},
        {"one bad input among several", {"--info", "@song.xm", "@text.xm"}, 1, "text.xm: not an XM module"},
        // Wrong command line.
        {"no arguments", {}, 2, "expected INPUT.xm and OUTPUT"},
        {"no output", {"@song.xm"}, 2, "expected INPUT.xm and OUTPUT"},
        {"three files", {"@song.xm", "@a.wav", "@b.wav"}, 2, "expected INPUT.xm and OUTPUT"},
        {"unknown extension", {"@song.xm", "@out.mp3"}, 2, "OUTPUT must end in .wav or .flac"},
        {"unknown option", {"@song.xm", "@out.wav", "--fast"}, 2, "not expected: --fast"},
        {"zero seconds", {"@song.xm", "@out.wav", "--seconds", "0"}, 2, "--seconds: needs a number above 0"},
        {"seconds not a number", {"@song.xm", "@out.wav", "--seconds=1x"}, 2, "--seconds: needs a number"},
        {"seconds past six hours", {"@song.xm", "@out.wav", "--seconds", "21601"}, 2, "at most 21600"},
        {"seconds without value", {"@song.xm", "@out.wav", "--seconds"}, 2, "--seconds needs a value"},
        {"zero loops", {"@song.xm", "@out.wav", "--loops", "0"}, 2, "--loops: needs a whole number"},
        {"fractional loops", {"@song.xm", "@out.wav", "--loops", "1.5"}, 2, "--loops: needs a whole number"},
        {"negative minutes", {"@song.xm", "@out.wav", "--max-minutes", "-1"}, 2, "--max-minutes: needs a number"},
        {"rate below 8,000 Hz",
         {"@song.xm", "@out.wav", "-r", "7999"},
         2,
         "--samplerate: needs a whole number from 8000"},
        {"rate above 192,000 Hz", {"@song.xm", "@out.wav", "--samplerate=192001"}, 2, "to 192000, not '192001'"},
        {"more than a WAV file holds",
         {"@song.xm", "@out.wav", "-r", "96000", "--seconds", "20000"},
         2,
         "longer than a WAV file can hold"},
        {"negative fade", {"@song.xm", "@out.wav", "--fade", "-1"}, 2, "--fade: needs a number from 0"},
        {"gain too high", {"@song.xm", "@out.wav", "--gain", "25"}, 2, "--gain: needs a number from -60 to 24"},
        {"channel 0", {"@song.xm", "@out.wav", "--mute", "0"}, 2, "--mute: needs channel numbers from 1 to 32"},
        {"channel 33", {"@song.xm", "@out.wav", "--solo", "1,33"}, 2, "--solo: needs channel numbers"},
        {"backward range", {"@song.xm", "@out.wav", "--mute", "3-1"}, 2, "--mute: needs channel numbers"},
        {"empty list item", {"@song.xm", "@out.wav", "--mute", "1,,2"}, 2, "--mute: needs channel numbers"},
        {"start order past the song",
         {"@song.xm", "@out.wav", "--start-order", "1"},
         2,
         "song.xm: --start-order 1 is past the song's last order position (0)"},
        {"json without info", {"--json", "@song.xm"}, 2, "--json requires --info"},
        {"jobs without a folder", {"-j", "2", "@song.xm", "@out.wav"}, 2, "--jobs requires --output-dir"},
        {"zero jobs", {"-o", "@", "-j", "0", "@song.xm"}, 2, "--jobs: needs a whole number from 1"},
        {"unknown format", {"-o", "@", "--format", "mp3", "@song.xm"}, 2, "--format: needs wav or flac"},
        {"two inputs, one output name", {"-o", "@", "@song.xm", "@sub/song.xm"}, 2, "would both render into"},
        {"a folder but no input", {"-o", "@"}, 2, "expected at least one INPUT.xm"},
        {"output over the input", {"@song.wav", "@song.wav"}, 2, "OUTPUT is the input file itself"},
        // The output cannot be written.
        {"output in a missing folder",
         {"@song.xm", "@nowhere/out.wav"},
         3,
         "nowhere/out.wav: cannot create: no such file or directory"},
        {"an existing output without -f",
         {"@song.xm", "@song.wav"},
         3,
         "song.wav: already exists (-f replaces it)"},
        {"a missing output folder", {"-o", "@nowhere", "@song.xm"}, 3, "nowhere: no such file or directory"},
        {"an output folder that is a file", {"-o", "@song.wav", "@song.xm"}, 3, "song.wav: not a directory"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = runTool(XMRENDER, resolve(c.args));
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_TRUE(oneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // With position 0, rfind can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(run.err.rfind("xmrender: ", 0), 0u) << run.err;
        // With --info the good inputs may already have been described on stdout before a bad one
        // fails the run, so those rows are exempt. The empty test must come first, since the row
        // without arguments has no args[0].
        if (c.args.empty() || c.args[0] != "--info") {
            EXPECT_TRUE(run.out.empty()) << run.out;
        }
        // The folder is shared by the whole loop, so an out.wav left by one failure would also
        // show up in the rows after it.
        EXPECT_FALSE(fileExists(scratch.file("out.wav")));
    }
    EXPECT_EQ(readFile(scratch.file("song.wav")), writeXm(toneModule({0}, 1)));  // refused, so untouched
}

// An output that cannot be taken is refused before anything is rendered, in
// a single render and in a batch alike: at once, though the six hours asked
// of the busy module would take minutes to render.
TEST_F(RenderErrors, RefusesAnOutputItCannotTakeBeforeRendering) {
    writeFile(scratch.file("long.xm"), writeXm(busyModule(256)));
    // This makes both the folder out and, inside it, a folder named long.wav, which is the very
    // name a batch gives the render of long.xm.
    std::filesystem::create_directories(scratch.file("out/long.wav"));
    std::filesystem::create_directory(scratch.file("folder.wav"));
    writeFile(scratch.file("out/long.flac"), {1});
    // The two rows under /sys stop at "cannot create: " because the system's reason can vary. The
    // other rows include the reason.
    const ErrorCase cases[] = {
        {"a folder, with -f", {"@long.xm", "@folder.wav", "-f"}, 3, "folder.wav: is a directory"},
        {"an existing file", {"@long.xm", "@song.wav"}, 3, "song.wav: already exists (-f replaces it)"},
        {"a missing folder", {"@long.xm", "@nowhere/out.wav"}, 3, "nowhere/out.wav: cannot create: no such file"},
        {"a file for its folder", {"@long.xm", "@song.xm/out.wav"}, 3, "out.wav: cannot create: not a directory"},
        {"a place where no file can be made",
         {"@long.xm", "/sys/out.wav", "-f"},
         3,
         "/sys/out.wav: cannot create: "},
        {"a folder in a batch", {"-o", "@out", "-j", "4", "-f", "@long.xm"}, 3, "out/long.wav: is a directory"},
        {"an existing file in a batch",
         {"-o", "@out", "--format", "flac", "@long.xm"},
         3,
         "out/long.flac: already exists (-f replaces it)"},
        {"a batch where no file can be made",
         {"-o", "/sys", "-j", "2", "@long.xm"},
         3,
         "/sys/long.wav: cannot create: "},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = resolve(c.args);
        // 21600 is the largest value --seconds accepts, so the command line stays valid and the
        // output is the only thing left to refuse.
        args.insert(args.end(), {"--seconds", "21600"});
        ToolRun run = runTool(XMRENDER, args, "/dev/null", 10);
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        EXPECT_TRUE(oneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // The single byte written above must survive, as the batch that met this file ran without -f.
    EXPECT_EQ(readFile(scratch.file("out/long.flac")), std::vector<uint8_t>{1});
    // Even -f replaces only files: a folder in the output's place must still be there.
    EXPECT_TRUE(std::filesystem::is_directory(scratch.file("folder.wav")));
}

// The terminal becomes the tool's standard output, so "-" would send audio to it. The error is
// looked for in done.out because what the tool writes to the terminal is collected there.
TEST_F(RenderErrors, RefusesToWriteAudioToATerminal) {
    TerminalRun run = startOnTerminal(XMRENDER, {scratch.file("song.xm"), "-"});
    ASSERT_GT(run.pid, 0);
    ToolRun done = finishOnTerminal(&run);
    EXPECT_EQ(done.exitStatus, 2);
    EXPECT_NE(done.out.find("xmrender: standard output is a terminal"), std::string::npos) << done.out;
}

// Help that was asked for is a result, not a failure: it goes to stdout and leaves stderr empty,
// whereas a run with no arguments gives status 2 and a line on stderr.
TEST_F(RenderErrors, HelpGoesToStdoutWithStatusZero) {
    ToolRun run = runTool(XMRENDER, {"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.out.find("Usage: xmrender"), std::string::npos);
    EXPECT_NE(run.out.find("pattern-loop counters"), std::string::npos);  // the end-of-song rule
    EXPECT_TRUE(run.err.empty());
}

// Cuts and overwrites all over a small module: every result either renders
// or is refused with status 1, and none crashes or hangs the tool.
TEST_F(RenderErrors, DamagedModulesRenderOrAreRefused) {
    XmModule module = toneModule({0, 1, 0}, 2, 8);
    // Effect E with parameter 0x62 is a pattern loop that repeats twice, so the damaged copies can
    // exercise the loop handling as well as plain playback.
    putEffect(&module, 1, 3, 0x0E, 0x62);
    // The envelope falls from full volume, 64, to 0 over 10 ticks, and bit 0 of the flags turns it
    // on, so its points are really used in playback.
    module.instruments[0].volumeEnvelope.points = {{0, 64}, {10, 0}};
    module.instruments[0].volumeEnvelope.flags = 1;
    // Each damaged copy starts from these bytes, so it carries one kind of damage and never the
    // sum of earlier ones.
    const std::vector<uint8_t> intact = writeXm(module);
    std::vector<std::vector<uint8_t>> damaged;
    // The signature "Extended Module: " is 17 bytes long, so even the shortest cut still has it
    // and gets past the first check. The lengths run 17, 40, 63 and so on, stopping short of the
    // whole file.
    for (size_t length = 17; length < intact.size(); length += 23) {
        damaged.emplace_back(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(length));
    }
    // Header fields at their largest: song length, restart, channels,
    // patterns, instruments, flags, speed, tempo; then a pattern's row count
    // and a sample's length and loop.
    for (size_t offset : std::initializer_list<size_t>{64, 66, 68, 70, 72, 76, 78, 336 + 5, 336 + 7}) {
        std::vector<uint8_t> bytes = intact;
        // Setting both bytes makes a 16-bit field read 65535, whichever byte order it is read in.
        bytes[offset] = bytes[offset + 1] = 0xFF;
        damaged.push_back(bytes);
    }
    // The bytes before 336, where the first pattern begins, stay intact, so the reader gets as far
    // as the patterns and instruments. XOR with a nonzero mask changes the byte whatever it held,
    // which a fixed value might not.
    for (size_t offset = 336; offset < intact.size(); offset += 37) {
        std::vector<uint8_t> bytes = intact;
        bytes[offset] ^= 0xA5;
        damaged.push_back(bytes);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        // The number leads back to the damage: the cuts come first, then the nine field
        // overwrites, then the single changed bytes.
        SCOPED_TRACE("damaged module " + std::to_string(i));
        writeFile(scratch.file("damaged.xm"), damaged[i]);
        // Two seconds bound the work when damage makes a song very long. -f is needed because an
        // earlier copy that rendered has left out.wav in place.
        ToolRun run = runTool(XMRENDER,
                              {scratch.file("damaged.xm"), scratch.file("out.wav"), "--seconds", "2", "-f"});
        EXPECT_EQ(run.signal, 0);
        EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << run.exitStatus << run.err;
        // Only a refusal must give exactly one line. A copy that still renders may also write to
        // stderr, so its text is not checked.
        if (run.exitStatus == 1) {
            EXPECT_TRUE(oneLine(run.err)) << run.err;
        }
    }
}

// A mixer instruction set forced through ZYM_MIXER_ISA that cannot be used
// stops the render with one line, rather than rendering on another set.
TEST_F(RenderErrors, AnUnusableMixerInstructionSetIsAWrongCommandLine) {
    const char* before = std::getenv("ZYM_MIXER_ISA");
    // The value is copied because setenv may invalidate the pointer getenv gave. After that,
    // before is only compared with null.
    const std::string saved = before != nullptr ? before : "";
    setenv("ZYM_MIXER_ISA", "neon", 1);
    ToolRun run = runTool(XMRENDER, resolve({"@song.xm", "@out.wav"}));
    // The variable is put back before any check, so later tests in this process do not inherit
    // "neon". One that was unset is removed again rather than left empty, which is a different
    // state.
    if (before != nullptr) setenv("ZYM_MIXER_ISA", saved.c_str(), 1);
    else unsetenv("ZYM_MIXER_ISA");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(oneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("ZYM_MIXER_ISA: 'neon' is not a mixer instruction set"), std::string::npos) << run.err;
    // A fallback to another instruction set would have produced this file.
    EXPECT_FALSE(fileExists(scratch.file("out.wav")));
}

}  // namespace
