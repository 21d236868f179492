// What xmrender's --sample-format, --channels, --stereo-separation,
// --interpolation and --profile write:
// WAV and FLAC files whose headers say the format and the channel count, as
// libsndfile reads them, holding exactly the library's frames with the same
// settings: its 16-bit frames for s16, its float frames rounded to 24 bits
// and clipped for s24, its float frames as they are for f32; and the same
// bytes on standard output as in a file. The 24-bit rounding is checked
// where it is easiest to get wrong: halfway between two steps, next to full
// scale and past it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"
#include "tools/xmrender/sampleFormat.h"
#include "zym/replayer.h"

using namespace zym::detail;

namespace {

// A quarter of a second: an odd number of frames, so that mono 24-bit data
// has an odd length and needs its pad byte.
constexpr int64_t FRAMES = 11025;

enum class Kind { s16, s24, f32 };

// The settings of a render, as the library takes them.
struct Settings {
    Kind kind = Kind::s16;
    int channels = 2;
    int separation = 100;
    double gainDb = 0.0;
    zym::Interpolation interpolation = zym::Interpolation::linear;
    zym::Profile profile = zym::Profile::tracker;
};

// The library's frames of module with settings: its float frames, and its
// 16-bit ones.
struct LibraryFrames {
    std::vector<float> floats;
    std::vector<int16_t> pcm;
};

LibraryFrames libraryFrames(const std::vector<uint8_t>& module, const Settings& settings) {
    LibraryFrames frames;
    for (bool floating : {true, false}) {
        zym::Replayer replayer;
        EXPECT_TRUE(replayer.loadMemory(module.data(), module.size(), zym::LoadOptions{44100, settings.profile}))
            << replayer.error();
        replayer.setInterpolation(settings.interpolation);
        replayer.setPlayTime(static_cast<double>(FRAMES) / 44100.0);
        replayer.setStereoSeparation(settings.separation);
        replayer.setOutputChannels(settings.channels);
        replayer.setGain(settings.gainDb);
        const size_t values = static_cast<size_t>(FRAMES * settings.channels);
        if (floating) frames.floats.resize(values);
        else frames.pcm.resize(values);
        size_t got = floating ? replayer.render(frames.floats.data(), static_cast<size_t>(FRAMES))
                              : replayer.render(frames.pcm.data(), static_cast<size_t>(FRAMES));
        EXPECT_EQ(got, static_cast<size_t>(FRAMES));
    }
    return frames;
}

// What libsndfile's whole-number reading gives for the library's frames in
// the format: a 16-bit sample x 65,536; a 24-bit one (the float frame x 2^23
// rounded to the nearest, ties to even, and clipped) x 256.
std::vector<int32_t> expectedWide(const LibraryFrames& frames, Kind kind) {
    std::vector<int32_t> wide;
    if (kind == Kind::s16) {
        for (int16_t value : frames.pcm) wide.push_back(int32_t{value} * 65536);
        return wide;
    }
    for (float value : frames.floats) {
        double step = std::clamp(std::nearbyint(static_cast<double>(value) * 8388608.0), -8388608.0, 8388607.0);
        wide.push_back(static_cast<int32_t>(step) * 256);
    }
    return wide;
}

TEST(RenderFormats, TwentyFourBitSamplesRoundToTheNearestStepTiesToEven) {
    const float step = 1.0f / 8388608.0f;
    const struct {
        float value;
        int32_t sample;
    } cases[] = {
        {0.0f, 0},
        {0.5f * step, 0},
        {1.5f * step, 2},
        {2.5f * step, 2},
        {-0.5f * step, 0},
        {-2.5f * step, -2},
        {-3.5f * step, -4},
        {0.49999997f * step, 0},
        {1000.25f * step, 1000},
        {1000.75f * step, 1001},
        {0.25f, 2097152},
        {-1.0f, -8388608},
        {1.0f - 1.5f * step, 8388606},
        {1.0f - 0.5f * step, 8388607},
        {1.0f, 8388607},
        {1.0f + step, 8388607},
        {-1.0f - step, -8388608},
        {1e30f, 8388607},
        {-1e30f, -8388608},
        {INFINITY, 8388607},
        {-INFINITY, -8388608},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(s24Value(c.value), c.sample);
        const double reference = std::clamp(std::nearbyint(static_cast<double>(c.value) * 8388608.0), -8388608.0,
                                            8388607.0);
        EXPECT_EQ(s24Value(c.value), static_cast<int32_t>(reference));
    }
}

struct FormatCase {
    const char* name;
    std::vector<std::string> args;  // beside the input, the output and the length
    const char* output;             // out.wav or out.flac
    int fileFormat;                 // SF_FORMAT_* major | subtype, as read
    Settings settings;
};

TEST(RenderFormats, FilesHoldTheLibrarysFramesInTheFormatAsked) {
    const FormatCase cases[] = {
        {"the default: 16-bit stereo WAV", {}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}},
        {"s16 named", {"--sample-format", "s16"}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {}},
        {"s24 WAV", {"--sample-format", "s24"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, {Kind::s24}},
        {"s24 FLAC", {"--sample-format=S24"}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, {Kind::s24}},
        {"f32 WAV", {"--sample-format", "f32"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {Kind::f32}},
        {"mono s16 WAV", {"--channels", "1"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {Kind::s16, 1}},
        {"mono s16 FLAC", {"--channels", "1"}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {Kind::s16, 1}},
        {"mono s24 WAV, an odd data length",
         {"--channels", "1", "--sample-format", "s24"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_24,
         {Kind::s24, 1}},
        {"mono s24 FLAC",
         {"--sample-format", "s24", "--channels", "1"},
         "out.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         {Kind::s24, 1}},
        {"mono f32 WAV",
         {"--sample-format", "f32", "--channels", "1"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         {Kind::f32, 1}},
        {"no stereo width",
         {"--stereo-separation", "0"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         {Kind::s16, 2, 0}},
        {"twice as wide in float",
         {"--stereo-separation", "200", "--sample-format", "f32"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         {Kind::f32, 2, 200}},
        {"half as wide, mono, 24-bit FLAC",
         {"--stereo-separation", "50", "--channels", "1", "--sample-format", "s24"},
         "out.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         {Kind::s24, 1, 50}},
        {"s24 clips at 24-bit full scale",
         {"--gain", "24", "--sample-format", "s24"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_24,
         {Kind::s24, 2, 100, 24.0}},
        {"nearest",
         {"--interpolation", "nearest"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         {Kind::s16, 2, 100, 0.0, zym::Interpolation::nearest}},
        {"cubic in float",
         {"--interpolation", "cubic", "--sample-format", "f32"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         {Kind::f32, 2, 100, 0.0, zym::Interpolation::cubic}},
        {"sinc in 24-bit FLAC",
         {"--interpolation", "sinc", "--sample-format", "s24"},
         "out.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         {Kind::s24, 2, 100, 0.0, zym::Interpolation::sinc}},
        {"the intro's profile",
         {"--profile", "intro"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         {Kind::s16, 2, 100, 0.0, zym::Interpolation::linear, zym::Profile::intro}},
        {"f32 is not clipped",
         {"--gain", "24", "--sample-format", "f32", "--stereo-separation", "150"},
         "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         {Kind::f32, 2, 150, 24.0}},
    };
    ScratchFolder scratch;
    const std::vector<uint8_t> module = writeXm(pannedModule());
    writeFile(scratch.file("song.xm"), module);
    // The module's sides differ, so that the stereo width changes the frames,
    // and the interpolations read it differently.
    ASSERT_NE(libraryFrames(module, {}).pcm, libraryFrames(module, {Kind::s16, 2, 0}).pcm);
    for (zym::Interpolation other :
         {zym::Interpolation::nearest, zym::Interpolation::cubic, zym::Interpolation::sinc})
        ASSERT_NE(libraryFrames(module, {}).pcm, libraryFrames(module, {Kind::s16, 2, 100, 0.0, other}).pcm);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {scratch.file("song.xm"), scratch.file(c.output), "-f", "--seconds",
                                         "0.25"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = runTool(XMRENDER, args);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        AudioFile audio = readAudio(scratch.file(c.output));
        ASSERT_TRUE(audio.opened);
        EXPECT_EQ(audio.format, c.fileFormat);
        EXPECT_EQ(audio.channels, c.settings.channels);
        EXPECT_EQ(audio.frames, FRAMES);
        const LibraryFrames frames = libraryFrames(module, c.settings);
        if (c.settings.kind == Kind::f32) {
            EXPECT_TRUE(readFloatSamples(scratch.file(c.output)) == frames.floats);
        } else {
            EXPECT_TRUE(readWideSamples(scratch.file(c.output)) == expectedWide(frames, c.settings.kind));
        }
        if (c.settings.gainDb > 0.0) {
            // Loud enough that 16-bit frames clip: s24 clips where they do, f32 keeps the peaks.
            const float loudest = std::fabs(
                *std::max_element(frames.floats.begin(), frames.floats.end(),
                                  [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
            EXPECT_GT(loudest, 1.0f);
        }
        if (std::string(c.output) == "out.wav") {
            args[1] = "-";
            ToolRun streamed = runTool(XMRENDER, args);
            ASSERT_EQ(streamed.exitStatus, 0) << streamed.err;
            std::vector<uint8_t> file = readFile(scratch.file(c.output));
            EXPECT_TRUE(streamed.out == std::string(file.begin(), file.end()));
            EXPECT_EQ(file.size() % 2, 0u) << "RIFF data of an odd length ends with a pad byte";
        }
    }
}

}  // namespace
