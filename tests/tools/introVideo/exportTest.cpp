// Short exports read back through libavformat and libavcodec: the streams'
// codecs, pixel formats, size, rate and length for every kind of file; for
// the lossless kinds, pictures equal to the frame tool's PNGs and sound equal
// to xmrender's render of the song, sample for sample; for the lossy kinds,
// pictures close to them (within what 4:2:0 or 4:4:4 and the decoder's own
// colour conversion lose: a colour order, range or matrix gone wrong is far
// off), the red of the credit line kept, and the thin stripes over the fan
// kept as well as the chroma resolution chosen allows.
#include "tests/tools/introVideo/mediaProbe.h"
#include "tests/tools/introVideo/pngImage.h"
#include "tests/tools/toolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <map>

namespace {

constexpr int WIDTH = 1366;
constexpr int HEIGHT = 768;

// The stretch every test exports: 28.5 s to 30.5 s of the show, frames 1710
// to 1829 (the backdrop going from grey to blue to black, the cubes turning
// white, the first credit line coming in at frame 1754).
constexpr int FIRST_FRAME = 1710;
constexpr int FRAME_COUNT = 120;
const std::vector<std::string> stretch = {"--from", "28.5", "--seconds", "2"};

// Pictures compared, by index in the video: the first, the credit line's
// first frame and its seventh, the last.
const std::set<std::int64_t> comparedPictures = {0, 44, 50, 119};

// A frame of the fan with the thin black stripes over it (the one in the
// README's gallery): what 4:2:0 blurs most.
constexpr int FAN_FRAME = 240;

// The frame tool's PNGs of the compared frames and of the fan frame, and
// xmrender's 16-bit stereo render of the stretch: made once for all tests.
struct References {
    std::map<std::int64_t, PngImage> frames;  // by index in the video
    PngImage fan;
    std::vector<std::int16_t> sound;
    std::string problem;  // why they could not be made
};

// The song from 0 to the stretch's end through xmrender as the intro plays
// it (WAV on standard output, a 44-byte header), cut to the stretch.
bool renderReferenceSound(References* references) {
    const ToolRun render = runTool(ZYM_XMRENDER, {ZYM_SONG_FILE, "-", "--profile", "intro", "--seconds", "30.5",
                                                  "--loops", "2", "--quiet"});
    const std::size_t skip = 44 + std::size_t(FIRST_FRAME) * 735 * 4;
    const std::size_t bytes = std::size_t(FRAME_COUNT) * 735 * 4;
    if (render.exitStatus != 0 || render.out.size() != skip + bytes) {
        references->problem = "xmrender gave " + std::to_string(render.out.size()) + " bytes: " + render.err;
        return false;
    }
    references->sound.resize(bytes / 2);
    std::memcpy(references->sound.data(), render.out.data() + skip, bytes);
    return true;
}

// The compared frames through intro-frames.
bool drawReferenceFrames(const ScratchFolder& scratch, References* references) {
    std::vector<std::string> args = {scratch.file("frames"), std::to_string(FAN_FRAME)};
    for (std::int64_t index : comparedPictures) {
        args.push_back(std::to_string(FIRST_FRAME + index));
    }
    const ToolRun draw = runTool(ZYM_INTRO_FRAMES, args);
    if (draw.exitStatus != 0) {
        references->problem = "intro-frames failed: " + draw.err;
        return false;
    }
    for (std::int64_t index : comparedPictures) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05lld.png", static_cast<long long>(FIRST_FRAME + index));
        if (!readPngImage(scratch.file("frames") + name, &references->frames[index])) {
            references->problem = std::string("cannot read ") + name;
            return false;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.png", FAN_FRAME);
    if (!readPngImage(scratch.file("frames") + name, &references->fan)) {
        references->problem = std::string("cannot read ") + name;
        return false;
    }
    return true;
}

const References& references() {
    static References made = [] {
        References references;
        ScratchFolder scratch;
        if (renderReferenceSound(&references)) {
            drawReferenceFrames(scratch, &references);
        }
        return references;
    }();
    return made;
}

// One kind of file and what it must hold.
struct Kind {
    const char* extension;
    bool lossless;
    const char* videoCodec;
    const char* pixelFormat;
    const char* audioCodec;
    int sampleRate;
    bool exactSound;             // a lossless sound codec
    double meanDifferenceLimit;  // per colour value, lossy pictures only
    double leastPsnr;            // dB over the compared pictures, lossy pictures only
    double leastRed;             // the credit line's red less its green, lossy pictures only
};

std::ostream& operator<<(std::ostream& out, const Kind& kind) {
    return out << kind.extension << (kind.lossless ? " lossless" : "");
}

// The peak signal-to-noise ratio of pictures against their references, in
// dB, over all their colour values.
double psnr(const std::vector<const std::vector<std::uint8_t>*>& pictures,
            const std::vector<const std::vector<std::uint8_t>*>& references) {
    double squares = 0.0;
    double values = 0.0;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        for (std::size_t i = 0; i < pictures[k]->size(); ++i) {
            const double difference = double((*pictures[k])[i]) - double((*references[k])[i]);
            squares += difference * difference;
        }
        values += double(pictures[k]->size());
    }
    return squares == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * values / squares);
}

// The mean of red less green in `picture` over the pixels that are reddish
// (red at least 20 above green) in `reference`: the colour of a red line of
// text. 0 when the reference has none.
double meanRedOverGreen(const std::vector<std::uint8_t>& picture, const std::vector<std::uint8_t>& reference) {
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i + 2 < reference.size(); i += 3) {
        if (int(reference[i]) - int(reference[i + 1]) >= 20) {
            sum += double(picture[i]) - double(picture[i + 1]);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// The mean absolute difference of two pictures' colour values.
double meanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(int(a[i]) - int(b[i]));
    }
    return a.empty() ? 0.0 : sum / double(a.size());
}

class Export : public testing::TestWithParam<Kind> {};

TEST_P(Export, HoldsTheStretchAtSixtyFramesPerSecondWithItsSound) {
    const Kind& kind = GetParam();
    const References& made = references();
    ASSERT_EQ(made.problem, "");
    ScratchFolder scratch;
    const std::string output = scratch.file(std::string("intro") + kind.extension);
    std::vector<std::string> args = {output};
    args.insert(args.end(), stretch.begin(), stretch.end());
    if (kind.lossless) {
        args.push_back("--lossless");
    }
    const ToolRun run = runTool(ZYM_INTRO_VIDEO, args, "/dev/null", 120);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress bar off a terminal";

    MediaFacts facts;
    ASSERT_TRUE(probeMedia(output, &facts));
    EXPECT_EQ(facts.streamCount, 2);
    EXPECT_EQ(facts.video.codec, kind.videoCodec);
    EXPECT_EQ(facts.video.pixelFormat, kind.pixelFormat);
    EXPECT_EQ(facts.video.width, WIDTH);
    EXPECT_EQ(facts.video.height, HEIGHT);
    EXPECT_DOUBLE_EQ(facts.video.frameRate, 60.0);
    EXPECT_NEAR(facts.seconds, 2.0, 0.01);
    EXPECT_EQ(facts.audio.codec, kind.audioCodec);
    EXPECT_EQ(facts.audio.sampleRate, kind.sampleRate);
    EXPECT_EQ(facts.audio.channels, 2);

    std::map<std::int64_t, std::vector<std::uint8_t>> pictures;
    ASSERT_EQ(decodePictures(output, comparedPictures, &pictures), FRAME_COUNT);
    std::vector<const std::vector<std::uint8_t>*> decoded;
    std::vector<const std::vector<std::uint8_t>*> drawn;
    for (const auto& [index, reference] : made.frames) {
        ASSERT_EQ(pictures[index].size(), reference.rgb.size()) << "picture " << index;
        if (kind.lossless) {
            EXPECT_TRUE(pictures[index] == reference.rgb) << "picture " << index << " differs from its PNG";
        } else {
            EXPECT_LT(meanDifference(pictures[index], reference.rgb), kind.meanDifferenceLimit)
                << "picture " << index;
        }
        decoded.push_back(&pictures[index]);
        drawn.push_back(&reference.rgb);
    }
    if (!kind.lossless) {
        EXPECT_GE(psnr(decoded, drawn), kind.leastPsnr) << "dB against the lossless pictures";
        // Picture 50: the credit line at (0.5, 0.4, 0.4), red 22 above green in 5-6-5.
        EXPECT_GE(meanRedOverGreen(pictures[50], made.frames.at(50).rgb), kind.leastRed)
            << "the credit line's red";
    }

    const std::vector<std::int16_t> sound = decodeSound(output);
    if (kind.exactSound) {
        EXPECT_TRUE(sound == made.sound)
            << sound.size() / 2 << " frames decoded, " << made.sound.size() / 2 << " rendered";
    } else {
        EXPECT_NEAR(double(sound.size() / 2) / kind.sampleRate, 2.0, 0.03);
    }
}

// A --size and the area the picture must fill in it: the largest centred
// area of 1366:768, its sides rounded to the nearest pixel, black around it.
struct Scaling {
    int width;
    int height;
    int areaX;
    int areaY;
    int areaWidth;
    int areaHeight;
};

// The mean of one colour channel over an RGB picture's rectangle (rows
// counted from the top).
double channelMean(const std::vector<std::uint8_t>& rgb, int stride, int x, int y, int width, int height,
                   int channel) {
    double sum = 0.0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            sum += rgb[(std::size_t(row) * std::size_t(stride) + std::size_t(column)) * 3 + std::size_t(channel)];
        }
    }
    return sum / (double(width) * double(height));
}

// The largest value in a rectangle of the picture, 0 when it is all black.
int brightest(const std::vector<std::uint8_t>& rgb, int stride, int x, int y, int width, int height) {
    int most = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                most = std::max<int>(most, rgb[std::size_t((row * stride + column) * 3 + channel)]);
            }
        }
    }
    return most;
}

TEST(ExportSize, ScalesThePictureIntoTheLetterboxOfTheIntroOnSuchAScreen) {
    const References& made = references();
    ASSERT_EQ(made.problem, "");
    const Scaling scalings[] = {
        {1000, 1000, 0, 219, 1000, 562},  // bars above and below
        {1000, 400, 144, 0, 711, 400},    // bars left and right
        {1920, 1080, 0, 0, 1920, 1080},   // a row short of 16:9 rounded: the picture fills it
    };
    for (const Scaling& scaling : scalings) {
        const std::string size = std::to_string(scaling.width) + "x" + std::to_string(scaling.height);
        SCOPED_TRACE(size);
        ScratchFolder scratch;
        const std::string output = scratch.file("scaled.mkv");
        const ToolRun run = runTool(ZYM_INTRO_VIDEO,
                                    {output, "--lossless", "--from", "28.5", "--seconds", "0.1", "--size", size},
                                    "/dev/null", 120);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        MediaFacts facts;
        ASSERT_TRUE(probeMedia(output, &facts));
        EXPECT_EQ(facts.video.width, scaling.width);
        EXPECT_EQ(facts.video.height, scaling.height);
        std::map<std::int64_t, std::vector<std::uint8_t>> pictures;
        ASSERT_EQ(decodePictures(output, {0}, &pictures), 6);
        const std::vector<std::uint8_t>& picture = pictures[0];
        const int w = scaling.width;
        const int top = scaling.height - scaling.areaY - scaling.areaHeight;  // rows above the area
        const int left = scaling.areaX;
        EXPECT_EQ(brightest(picture, w, 0, 0, w, top), 0) << "bar above";
        EXPECT_EQ(brightest(picture, w, 0, top + scaling.areaHeight, w, scaling.areaY), 0) << "bar below";
        EXPECT_EQ(brightest(picture, w, 0, top, left, scaling.areaHeight), 0) << "bar left";
        const int right = left + scaling.areaWidth;
        EXPECT_EQ(brightest(picture, w, right, top, w - right, scaling.areaHeight), 0) << "bar right";
        // The backdrop reaches every edge of the area, and the whole picture
        // is in it: its colours average out as the frame's own do.
        EXPECT_GT(brightest(picture, w, left, top, scaling.areaWidth, 1), 100) << "top row of the area";
        EXPECT_GT(brightest(picture, w, left, top + scaling.areaHeight - 1, scaling.areaWidth, 1), 100);
        EXPECT_GT(brightest(picture, w, left, top, 1, scaling.areaHeight), 100) << "left column of the area";
        EXPECT_GT(brightest(picture, w, right - 1, top, 1, scaling.areaHeight), 100);
        const PngImage& frame = made.frames.at(0);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(channelMean(picture, w, left, top, scaling.areaWidth, scaling.areaHeight, channel),
                        channelMean(frame.rgb, WIDTH, 0, 0, WIDTH, HEIGHT, channel), 2.0)
                << "channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Export,
    testing::Values(Kind{".mkv", true, "ffv1", "bgr0", "flac", 44100, true, 0.0, 0.0, 0.0},
                    Kind{".mp4", true, "h264", "gbrp", "alac", 44100, true, 0.0, 0.0, 0.0},
                    Kind{".mkv", false, "h264", "yuv444p", "flac", 44100, true, 4.5, 44.0, 12.0},
                    Kind{".mp4", false, "h264", "yuv420p", "aac", 44100, false, 4.5, 29.0, 6.0},
                    Kind{".webm", false, "vp9", "yuv420p", "opus", 48000, false, 4.5, 29.0, 10.0}));

// A chroma resolution and what it keeps of the fan's thin stripes.
struct ChromaCase {
    const char* extension;
    const char* chroma;  // --chroma, or "" for the container's usual one
    const char* pixelFormat;
    double leastPsnr;  // dB against the lossless fan frame
};

std::ostream& operator<<(std::ostream& out, const ChromaCase& chroma) {
    return out << chroma.extension << " " << (*chroma.chroma != '\0' ? chroma.chroma : "(usual)");
}

class Chroma : public testing::TestWithParam<ChromaCase> {};

// Matroska keeps every pixel's colour by default, MP4 and WebM give four
// pixels one (what browsers and phones play), and --chroma chooses either.
TEST_P(Chroma, KeepsTheFansStripesAsItsResolutionAllows) {
    const ChromaCase& chroma = GetParam();
    const References& made = references();
    ASSERT_EQ(made.problem, "");
    ScratchFolder scratch;
    const std::string output = scratch.file(std::string("fan") + chroma.extension);
    std::vector<std::string> args = {output, "--from", std::to_string(FAN_FRAME / 60.0), "--seconds", "0.1"};
    if (*chroma.chroma != '\0') {
        args.insert(args.end(), {"--chroma", chroma.chroma});
    }
    const ToolRun run = runTool(ZYM_INTRO_VIDEO, args, "/dev/null", 120);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    MediaFacts facts;
    ASSERT_TRUE(probeMedia(output, &facts));
    EXPECT_EQ(facts.video.pixelFormat, chroma.pixelFormat);
    std::map<std::int64_t, std::vector<std::uint8_t>> pictures;
    ASSERT_EQ(decodePictures(output, {0}, &pictures), 6);
    ASSERT_EQ(pictures[0].size(), made.fan.rgb.size());
    EXPECT_GE(psnr({&pictures[0]}, {&made.fan.rgb}), chroma.leastPsnr) << "dB against the lossless fan frame";
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, Chroma,
    testing::Values(ChromaCase{".mkv", "", "yuv444p", 33.0}, ChromaCase{".mkv", "420", "yuv420p", 26.0},
                    ChromaCase{".mp4", "", "yuv420p", 26.0}, ChromaCase{".mp4", "444", "yuv444p", 33.0},
                    ChromaCase{".webm", "", "yuv420p", 26.0}, ChromaCase{".webm", "444", "yuv444p", 33.0}));

}  // namespace
