// What xmrender writes: WAV and FLAC that libsndfile reads back as 16-bit
// stereo at the rate asked for with the same frames, the same bytes on every
// render, the figures of --info (as text or JSON), and the progress line
// only on a terminal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

class RenderOutput : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string song = scratch.file("song.xm");

    void SetUp() override { writeFile(song, writeXm(toneModule({0, 1}, 2))); }

    // Renders the song into name; the run's result.
    ToolRun render(const std::string& name, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {song, scratch.file(name)};
        args.insert(args.end(), extra.begin(), extra.end());
        return runTool(XMRENDER, args);
    }
};

TEST_F(RenderOutput, WavAndFlacHoldTheSameSixteenBitStereoFrames) {
    ASSERT_EQ(render("song.wav").exitStatus, 0);
    ASSERT_EQ(render("song.FLAC").exitStatus, 0);  // the extension's case does not matter
    AudioFile wav = readAudio(scratch.file("song.wav"));
    AudioFile flac = readAudio(scratch.file("song.FLAC"));
    ASSERT_TRUE(wav.opened && flac.opened);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    for (const AudioFile* audio : {&wav, &flac}) {
        EXPECT_EQ(audio->channels, 2);
        EXPECT_EQ(audio->sampleRate, 44100);
        EXPECT_EQ(audio->frames, 8 * ROW_FRAMES);
    }
    EXPECT_EQ(wav.samples, flac.samples);
    // Other rates: the headers say so (the stream's header is checked
    // against the file's by the length tests).
    for (const char* rate : {"8000", "96000", "192000"}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(render("rate.wav", {"-f", "-r", rate}).exitStatus, 0);
        ASSERT_EQ(render("rate.flac", {"-f", "-r", rate}).exitStatus, 0);
        EXPECT_EQ(readAudio(scratch.file("rate.wav")).sampleRate, std::stoi(rate));
        EXPECT_EQ(readAudio(scratch.file("rate.flac")).samples, readAudio(scratch.file("rate.wav")).samples);
        EXPECT_EQ(readAudio(scratch.file("rate.flac")).sampleRate, std::stoi(rate));
    }
    int16_t loudest = 0;
    for (int16_t sample : wav.samples)
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sample)));
    EXPECT_GT(loudest, 1000) << "the render should not be silence";
}

TEST_F(RenderOutput, TwoRendersGiveIdenticalBytes) {
    for (const char* extension : {".wav", ".flac"}) {
        SCOPED_TRACE(extension);
        std::string first = std::string("first") + extension, second = std::string("second") + extension;
        ASSERT_EQ(render(first, {"--loops", "2"}).exitStatus, 0);
        ASSERT_EQ(render(second, {"--loops", "2"}).exitStatus, 0);
        std::vector<uint8_t> a = readFile(scratch.file(first)), b = readFile(scratch.file(second));
        EXPECT_GT(a.size(), 1000u);
        EXPECT_TRUE(a == b);
    }
}

TEST_F(RenderOutput, InfoPrintsTheHeaderFigures) {
    XmModule module = toneModule({0, 4, 1}, 3);  // pattern 4 is not stored
    module.name = "Info \x01Tune";
    module.channelCount = 6;
    module.restartPosition = 1;
    module.flags = 1;
    module.defaultSpeed = 5;
    module.defaultBpm = 140;
    module.trackerName = "FastTracker v2.00";
    module.instruments.push_back(module.instruments[0]);
    module.instruments[1].name = "pad \x82t\xe9";  // code page 437 from FastTracker 2
    module.instruments[1].samples.resize(3, module.instruments[1].samples[0]);
    module.instruments[1].samples[2].name = "high";
    module.instruments.push_back(XmInstrument{});  // no samples
    writeFile(song, writeXm(module));
    ToolRun run = runTool(XMRENDER, {"--info", song});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Orders 0, 4 and 1: 4 + 64 + 4 rows of 5 ticks of 787 frames at 140 BPM
    // (pattern 4 is not stored and plays as 64 empty rows), then the wrap to
    // order 1 ends the pass: 283,320 frames.
    const char figures[] =
        "Title:            Info  Tune\n"
        "Tracker:          FastTracker v2.00\n"
        "Song length:      3 orders\n"
        "Playing time:     0:06.4 (one pass at 44100 Hz)\n"
        "Restart position: 1\n"
        "Channels:         6\n"
        "Stored patterns:  3 (in the file)\n"
        "Used patterns:    5 (0 to 4, up to the highest number in the order table; one not stored plays "
        "as 64 empty rows)\n"
        "Instruments:      3\n"
        "Samples:          4\n"
        "Frequency table:  linear\n"
        "Speed:            5\n"
        "BPM:              140\n"
        "Instrument 1:     \"square\" with samples \"\"\n"
        "Instrument 2:     \"pad \xc3\xa9t\xce\x98\" with samples \"\", \"\", \"high\"\n"
        "Instrument 3:     \"\" with no samples\n";
    EXPECT_EQ(run.out, figures);
    EXPECT_TRUE(run.err.empty());

    // The playing time follows the options a render would be given: two
    // passes of 72 and 68 rows at 393 frames a tick, then the fade.
    ToolRun longer = runTool(XMRENDER, {"--info", song, "--loops", "2", "--fade", "2.5", "-r", "22050"});
    EXPECT_NE(longer.out.find("Playing time:     0:14.9 (2 passes at 22050 Hz)\n"), std::string::npos)
        << longer.out;
    ToolRun timed = runTool(XMRENDER, {"--info", song, "--seconds", "75"});
    EXPECT_NE(timed.out.find("Playing time:     1:15.0 (the time asked for at 44100 Hz)\n"), std::string::npos)
        << timed.out;

    // Several modules: a File: line before each block, a blank line between.
    std::string other = scratch.file("other.xm");
    writeFile(other, writeXm(toneModule({0}, 1)));
    ToolRun both = runTool(XMRENDER, {"--info", song, other});
    ASSERT_EQ(both.exitStatus, 0) << both.err;
    EXPECT_EQ(both.out.substr(0, both.out.find('\n') + 1), "File:             " + song + "\n");
    EXPECT_NE(both.out.find(std::string(figures) + "\nFile:             " + other +
                            "\nTitle:            tool test\n"),
              std::string::npos)
        << both.out;
}

TEST_F(RenderOutput, InfoAsJsonGivesOneObjectPerModule) {
    XmModule module = toneModule({0, 1, 0}, 2);
    module.name = "Say \"hi\" \\o/";
    module.defaultBpm = 150;
    writeFile(song, writeXm(module));
    std::string other = scratch.file("other.xm");
    writeFile(other, writeXm(toneModule({0}, 1)));
    ToolRun run = runTool(XMRENDER, {"--info", "--json", song, other, "--max-minutes", "0.005"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // 150 BPM: 735 frames a tick, 12 rows of 2 ticks (0.4 s) cut at the bound
    // of 0.3 s; the second song's 4 rows end first.
    EXPECT_EQ(
        run.out,
        "{\"file\":\"" + song +
            "\",\"title\":\"Say \\\"hi\\\" \\\\o/\",\"tracker\":\"zymbrantic xmWriter\",\"lengthSeconds\":0.300,"
            "\"lengthCut\":true,\"sampleRate\":44100,\"orders\":3,\"restartPosition\":0,\"channels\":2,"
            "\"storedPatterns\":2,\"usedPatterns\":2,\"instruments\":1,\"samples\":1,"
            "\"frequencyTable\":\"amiga\",\"speed\":2,\"bpm\":150,"
            "\"instrumentNames\":[{\"name\":\"square\",\"samples\":[\"\"]}]}\n"
            "{\"file\":\"" +
            other +
            "\",\"title\":\"tool test\",\"tracker\":\"zymbrantic xmWriter\",\"lengthSeconds\":0.160,"
            "\"lengthCut\":false,\"sampleRate\":44100,\"orders\":1,\"restartPosition\":0,\"channels\":2,"
            "\"storedPatterns\":1,\"usedPatterns\":1,\"instruments\":1,\"samples\":1,"
            "\"frequencyTable\":\"amiga\",\"speed\":2,\"bpm\":125,"
            "\"instrumentNames\":[{\"name\":\"square\",\"samples\":[\"\"]}]}\n");
}

// A file that ends before its declared contents is rendered as far as it
// goes, and xmrender says in one line what is missing, rendering or not.
TEST_F(RenderOutput, AFileThatEndsEarlyIsPlayedWithOneLineSayingSo) {
    std::vector<uint8_t> bytes = writeXm(toneModule({0, 1}, 2));
    bytes.resize(336 + 19 + 6);  // inside the second pattern's header
    const std::string cut = scratch.file("cut.xm");
    writeFile(cut, bytes);
    const std::string line = "xmrender: " + cut + ": the file ends inside pattern 1 of 2; playing what is there\n";
    ToolRun rendered = runTool(XMRENDER, {cut, scratch.file("cut.wav")});
    EXPECT_EQ(rendered.exitStatus, 0);
    EXPECT_EQ(rendered.err, line);
    EXPECT_GT(readFile(scratch.file("cut.wav")).size(), 44u);
    ToolRun described = runTool(XMRENDER, {"--info", cut});
    EXPECT_EQ(described.exitStatus, 0);
    EXPECT_EQ(described.err, line);
    ToolRun whole = runTool(XMRENDER, {"--info", song});
    EXPECT_EQ(whole.err, "");
}

TEST_F(RenderOutput, ProgressLineOnlyOnATerminalAndNotWhenQuiet) {
    ToolRun piped = render("piped.wav");
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_TRUE(piped.err.empty()) << piped.err;
    EXPECT_TRUE(piped.out.empty());

    TerminalRun shown = startOnTerminal(XMRENDER, {song, scratch.file("shown.wav")});
    ASSERT_GT(shown.pid, 0);
    ToolRun onTerminal = finishOnTerminal(&shown);
    EXPECT_EQ(onTerminal.exitStatus, 0);
    EXPECT_NE(onTerminal.out.find("order"), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("0:00.3 rendered"), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("x realtime"), std::string::npos) << onTerminal.out;
    // The last redraw names the song's last row, not the row it would wrap to.
    std::string last = onTerminal.out.substr(onTerminal.out.rfind("\rorder") + 1);
    EXPECT_EQ(last.rfind("order   1/2   row   3  0:00.3 rendered", 0), 0u) << onTerminal.out;

    TerminalRun quiet = startOnTerminal(XMRENDER, {song, scratch.file("quiet.wav"), "--quiet"});
    ASSERT_GT(quiet.pid, 0);
    ToolRun quietRun = finishOnTerminal(&quiet);
    EXPECT_EQ(quietRun.exitStatus, 0);
    EXPECT_TRUE(quietRun.out.empty()) << quietRun.out;
}

}  // namespace
