// What xmrender writes: WAV and FLAC that libsndfile reads back as 16-bit
// stereo at 44,100 Hz with the same frames, the same bytes on every render,
// the header figures of --info, and the progress line only on a terminal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

namespace {

const std::string XMRENDER = ZYM_XMRENDER;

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
    int16_t loudest = 0;
    for (int16_t sample : wav.samples) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sample)));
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
    module.instruments.push_back(module.instruments[0]);
    module.instruments[1].samples.resize(3, module.instruments[1].samples[0]);
    module.instruments.push_back(XmInstrument{});  // no samples
    writeFile(song, writeXm(module));
    ToolRun run = runTool(XMRENDER, {"--info", song});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "Title:            Info ?Tune\n"
              "Song length:      3\n"
              "Restart position: 1\n"
              "Channels:         6\n"
              "Stored patterns:  3\n"
              "Used patterns:    5\n"
              "Instruments:      3\n"
              "Samples:          4\n"
              "Frequency table:  linear\n"
              "Speed:            5\n"
              "BPM:              140\n");
    EXPECT_TRUE(run.err.empty());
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

    TerminalRun quiet = startOnTerminal(XMRENDER, {song, scratch.file("quiet.wav"), "--quiet"});
    ASSERT_GT(quiet.pid, 0);
    ToolRun quietRun = finishOnTerminal(&quiet);
    EXPECT_EQ(quietRun.exitStatus, 0);
    EXPECT_TRUE(quietRun.out.empty()) << quietRun.out;
}

}  // namespace
