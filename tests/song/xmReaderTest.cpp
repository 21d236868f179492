// The module reader on well-formed modules: header, pattern coding, missing
// patterns, instruments, sample conversion, the loop-continuation frame and
// the padded views.
#include <gtest/gtest.h>

#include "engine/tickDriver.h"
#include "song/paddedFrames.h"
#include "song/songRelease.h"
#include "tests/song/moduleFixture.h"
#include "tests/support/songInvariants.h"

using namespace zym::detail;

namespace {

TEST(XmReader, ReadsTheHeaderAndPreparesPlayback) {
    XmModule module = smallModule();
    // Three entries make restart position 2 valid; at or beyond the song length it would be reset
    // to 0.
    module.orders = {0, 0, 0};
    module.restartPosition = 2;
    module.flags = 1;
    module.defaultSpeed = 3;
    module.defaultBpm = 140;
    module.version = 0x9999;  // the version word is not read
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(songInvariantFault(song.get()), "");
    EXPECT_EQ(song->songLength, 3);
    EXPECT_EQ(song->restartPosition, 2);
    EXPECT_EQ(song->channelCount, 2);
    EXPECT_EQ(song->flags, FLAG_LINEAR_FREQUENCIES);
    EXPECT_EQ(song->defaultSpeed, 3);
    EXPECT_EQ(song->defaultBpm, 140);
    EXPECT_EQ(song->instrumentCount, 1);
    // Not set by this module: the song starts at full global volume.
    EXPECT_EQ(song->initialGlobalVolume, 64);
    EXPECT_EQ(song->samplesPerTick, 0);  // playback fields stay for startOutput
    EXPECT_EQ(song->speed, 0);
}

// Changes one signature byte at a time, so a comparison that skips or stops short of any position
// is noticed.
TEST(XmReader, RefusesASignatureDifferingInAnyByte) {
    const std::vector<uint8_t> good = writeXm(smallModule());
    for (size_t at = 0; at < 17; ++at) {
        std::vector<uint8_t> bad = good;
        // Lowercase letters become uppercase, 'a' (97) to 'A' (65), so a comparison that ignores
        // case fails too. Any other byte is raised by one.
        bad[at] = (bad[at] >= 'a' && bad[at] <= 'z') ? bad[at] - 32 : bad[at] + 1;
        EXPECT_EQ(loadModule(bad), nullptr) << "byte " << at;
    }
    std::vector<uint8_t> noise = good;
    // The product outgrows a byte from position 37 on, where 259 becomes 3, so the bytes vary over
    // small and large values.
    for (size_t at = 17; at < 60; ++at) noise[at] = static_cast<uint8_t>(at * 7);
    EXPECT_NE(loadModule(noise), nullptr) << "bytes 17 to 59 may hold anything";
    EXPECT_EQ(loadModule({}), nullptr);
}

// Covers both codings of a cell, packed behind a mask byte and plain, and the values that change
// on reading: note 97 becomes 255 and an instrument above 128 becomes 0.
TEST(XmReader, DecodesPackedCells) {
    XmModule module = smallModule();
    // Three channels and two rows make the six cells below, stored row after row, so song cell i
    // is module cell i.
    module.channelCount = 3;
    module.patterns[0].rowCount = 2;
    module.patterns[0].cells = {
        {},                       // the mask byte 128 alone
        {0, 2, 0x10, 3, 7},       // plain 5-byte cell with note 0
        {97, 129, 0, 0, 0},       // key-off; instrument past 128
        {96, 128, 0x40, 0xF, 6},  // highest note and instrument stay
        {98, 0, 0, 0, 0},         // other note values are kept as read
        {0, 0, 0, 0x0C, 0},       // a lone effect
    };
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    const NoteCell* cells = song->patterns[0].cells;
    const NoteCell expected[6] = {{0, 0, 0, 0, 0},         {0, 2, 0x10, 3, 7}, {255, 0, 0, 0, 0},
                                  {96, 128, 0x40, 0xF, 6}, {98, 0, 0, 0, 0},   {0, 0, 0, 0x0C, 0}};
    // Compared field by field, so a failure names the field and, through the trace, the cell.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].note, expected[i].note);
        EXPECT_EQ(cells[i].instrument, expected[i].instrument);
        EXPECT_EQ(cells[i].volumeColumn, expected[i].volumeColumn);
        EXPECT_EQ(cells[i].effect, expected[i].effect);
        EXPECT_EQ(cells[i].parameter, expected[i].parameter);
    }
    // The instrument after the cells was found where the last cell ended.
    EXPECT_EQ(song->instruments[0].sampleCount, 1);
}

TEST(XmReader, AddsMissingPatternsAndKeepsUnplayedOnes) {
    XmModule module = smallModule();
    // The highest entry decides how many patterns are needed: 5 calls for patterns 0 to 5. Three
    // are stored, so 3, 4 and 5 must be added.
    module.orders = {0, 5, 1};
    module.patterns.resize(3);  // patterns 1 and 2 are empty: no cell data
    module.patterns[1].rowCount = 7;
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(songInvariantFault(song.get()), "");
    // One more than the highest pattern played, not the number of different patterns, which would
    // be 3.
    EXPECT_EQ(song->usedPatternCount, 6);
    EXPECT_EQ(song->patternCount, 6);
    EXPECT_EQ(song->patterns[1].rowCount, 7);   // packed size 0: rows from its header
    EXPECT_EQ(song->patterns[2].rowCount, 64);  // stored, never played, kept
    for (int p = 3; p < 6; ++p) {
        ASSERT_EQ(song->patterns[p].rowCount, 64) << p;
        // Two channels by 64 rows. Added patterns must be cleared, since stray notes in them would
        // be played.
        for (int c = 0; c < 64 * 2; ++c) ASSERT_EQ(song->patterns[p].cells[c].note, 0) << p;
    }
    EXPECT_EQ(song->instruments[0].samples[0]->length, 8u) << "an empty pattern consumes only its 9-byte header";
}

TEST(XmReader, ReadsInstrumentSettings) {
    XmModule module = smallModule();
    XmInstrument& instrument = module.instruments[0];
    instrument.sampleMap[0] = 1;
    // An instrument has 16 sample slots, so 20 names none of them. The reader does not clamp it,
    // and whoever uses the map has to allow for that.
    instrument.sampleMap[95] = 20;  // stored as read
    instrument.volumeEnvelope.points = {{0, 64}, {10, 32}, {20, 0}};
    instrument.volumeEnvelope.sustainPoint = 1;
    // The loop spans all three points, and its end of 2 is the last valid index, so nothing here
    // is clamped.
    instrument.volumeEnvelope.loopStart = 0;
    instrument.volumeEnvelope.loopEnd = 2;
    instrument.volumeEnvelope.flags = 7;
    instrument.panningEnvelope.points = {{0, 32}};  // one point: the type is kept all the same
    instrument.panningEnvelope.flags = 1;
    instrument.vibratoType = 2;
    instrument.vibratoSweep = 3;
    instrument.vibratoDepth = 4;
    instrument.vibratoRate = 5;
    instrument.fadeOut = 0x1234;
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    const Instrument& read = song->instruments[0];
    EXPECT_EQ(read.sampleMap[0], 1);
    EXPECT_EQ(read.sampleMap[95], 20);
    EXPECT_EQ(read.volumePointCount, 3);
    EXPECT_EQ(read.volumeEnvelope[1].tick, 10);
    EXPECT_EQ(read.volumeEnvelope[1].value, 32);
    EXPECT_EQ(read.volumeSustainPoint, 1);
    EXPECT_EQ(read.volumeLoopEnd, 2);
    EXPECT_EQ(read.volumeEnvelopeFlags, 7);
    EXPECT_EQ(read.panningPointCount, 1);
    EXPECT_EQ(read.panningEnvelopeFlags, 1) << "whether one point plays is the engine's choice";
    EXPECT_EQ(read.vibratoType, 2);
    EXPECT_EQ(read.vibratoSweep, 3);
    EXPECT_EQ(read.vibratoDepth, 4);
    EXPECT_EQ(read.vibratoRate, 5);
    // The fade-out is stored doubled: 2 * 0x1234 = 0x2468.
    EXPECT_EQ(read.fadeOut, 0x2468);
    // The module has one sample, so slots 1 to 15 point at the shared empty sample. A note mapped
    // to an unused slot, as note 0 is here, still finds a sample rather than null.
    EXPECT_EQ(read.samples[1], &emptySample);
    EXPECT_EQ(read.samples[15], &emptySample);
}

TEST(XmReader, FadeOutLosesItsTopBitWhenDoubled) {
    XmModule module = smallModule();
    // Doubling gives 0x10002, which does not fit in 16 bits; what remains is 0x0002.
    module.instruments[0].fadeOut = 0x8001;
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->instruments[0].fadeOut, 0x0002);
}

// Sixteen is the number of slots an instrument has. One more fails the whole load instead of
// dropping the surplus sample.
TEST(XmReader, AcceptsSixteenSamplesAndRefusesSeventeen) {
    XmModule module = smallModule();
    module.instruments[0].samples.assign(16, eightBitSample({1, 2}));
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->instruments[0].sampleCount, 16);
    EXPECT_EQ(songInvariantFault(song.get()), "");
    module.instruments[0].samples.push_back(eightBitSample({1, 2}));
    EXPECT_EQ(loadModule(writeXm(module)), nullptr);
}

// The distance to the next instrument must come from the size stored in the header. A reader
// stepping over a fixed 29 bytes would take the garbage for the second instrument.
TEST(XmReader, InstrumentWithoutSamplesEndsAtItsHeaderSize) {
    XmModule module = smallModule();
    module.instruments.insert(module.instruments.begin(), XmInstrument{});
    std::vector<uint8_t> bytes = writeXm(module);
    // The bare instrument was inserted in front, so the offset of the instruments is also the
    // offset of its header, which begins with the size.
    const size_t bare = instrumentsOffset(module);
    patch32(bytes, bare, 29 + 11);  // a longer header, with garbage after the count
    // The inserted bytes fill exactly the 11 by which the size grew, so the second instrument
    // starts at bare + 40, where the patched size says.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bare + 29), 11, 0xA5);
    SongPointer song = loadModule(bytes);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->instruments[0].sampleCount, 0);
    EXPECT_EQ(song->instruments[0].samples[0], &emptySample);
    // The old instrument has moved to index 1. Its sample count and length come out right only if
    // the reader landed on its first byte.
    ASSERT_EQ(song->instruments[1].sampleCount, 1);
    EXPECT_EQ(song->instruments[1].samples[0]->length, 8u);
    EXPECT_EQ(songInvariantFault(song.get()), "");
}

// The deltas add up modulo 256. From 1 to -128 is a step of -129, stored as 127, and from -128 to
// 127 is 255, so the running sum has to wrap as a byte does.
TEST(XmReader, DecodesEightBitDeltasIntoTheHighByte) {
    XmModule module = smallModule();
    XmSample sample = eightBitSample({1, 2, 1, -128, 127});  // deltas 1, 1, 255, ...
    sample.volume = 50;
    // Negative here and in the relative note, while panning is above 127: each field must be read
    // with its own signedness.
    sample.fineTune = -16;
    sample.panning = 200;
    sample.relativeNote = -12;
    module.instruments[0].samples = {sample};
    SongPointer song = loadModule(writeXm(module));
    ASSERT_NE(song, nullptr);
    const Sample& read = *song->instruments[0].samples[0];
    EXPECT_EQ(read.bitsPerSample, 16);
    ASSERT_EQ(read.length, 5u);
    // A byte becomes a 16-bit frame by multiplying with 256, so 127 gives 32512 rather than 32767.
    // The sixth value is the spare frame after the data, zero without a loop.
    const int16_t expected[] = {256, 512, 256, -32768, 32512, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read.data[i], expected[i]) << i;
    EXPECT_EQ(read.loopMode, LOOP_NONE);
    // Without a loop the loop fields span the whole sample instead of being zero.
    EXPECT_EQ(read.loopStart, 0u);
    EXPECT_EQ(read.loopLength, 5u);
    EXPECT_EQ(read.volume, 50);
    EXPECT_EQ(read.fineTune, -16);
    EXPECT_EQ(read.panning, 200);
    EXPECT_EQ(read.relativeNote, -12);
}

// A loop as written into the module, the loop the song must hold, and the one frame that the loop
// makes the reader overwrite.
struct LoopCase {
    const char* what;
    bool sixteenBit;
    std::vector<int16_t> frames;
    XmLoop type;         // as written; 3 sets both loop bits
    uint32_t loopStart;  // frames, as written
    uint32_t loopLength;
    uint8_t mode;  // as read
    uint32_t readStart;
    // Without a loop this is the sample's length, so the continuation then checked is the spare
    // frame behind the data.
    uint32_t readLength;
    int16_t continuation;  // frame readStart + readLength after decoding
};

// Frames of 8-bit samples are expected times 256, those of 16-bit samples unchanged. In the second
// case the loop covers frames 0 and 1, so frame 2, decoded as 3 * 256, must be overwritten with
// frame 0, which is 1 * 256.
const LoopCase LOOP_CASES[] = {
    {"forward loop ending at the last frame copies the loop's first frame",
     false,
     {1, 2, 3, 4},
     XmLoop::forward,
     1,
     3,
     LOOP_FORWARD,
     1,
     3,
     2 * 256},
    {"forward loop inside the sample replaces the frame after it",
     false,
     {1, 2, 3, 4, 5},
     XmLoop::forward,
     0,
     2,
     LOOP_FORWARD,
     0,
     2,
     1 * 256},
    {"ping-pong loop copies the loop's last frame",
     false,
     {1, 2, 3, 4},
     XmLoop::pingPong,
     0,
     4,
     LOOP_PINGPONG,
     0,
     4,
     4 * 256},
    {"both loop bits make a ping-pong loop",
     false,
     {1, 2, 3, 4},
     static_cast<XmLoop>(3),
     1,
     2,
     LOOP_PINGPONG,
     1,
     2,
     3 * 256},
    {"a loop bit with loop length 0 is no loop", false, {1, 2, 3, 4}, XmLoop::forward, 2, 0, LOOP_NONE, 0, 4, 0},
    {"16-bit loop of 8 bytes from byte 2 for 4 bytes",
     true,
     {100, -200, 300, 400},
     XmLoop::forward,
     1,
     2,
     LOOP_FORWARD,
     1,
     2,
     -200},
    {"no loop leaves the first spare frame zero", true, {100, 200}, XmLoop::none, 0, 0, LOOP_NONE, 0, 2, 0},
};

TEST(XmReader, SetsLoopsAndTheContinuationFrame) {
    for (const LoopCase& c : LOOP_CASES) {
        SCOPED_TRACE(c.what);
        XmModule module = smallModule();
        XmSample sample;
        sample.sixteenBit = c.sixteenBit;
        sample.frames = c.frames;
        sample.loop = c.type;
        sample.loopStart = c.loopStart;
        sample.loopLength = c.loopLength;
        module.instruments[0].samples = {sample};
        SongPointer song = loadModule(writeXm(module));
        ASSERT_NE(song, nullptr);
        const Sample& read = *song->instruments[0].samples[0];
        // A loop that ends early does not shorten the sample; the frames after it still count.
        EXPECT_EQ(read.length, c.frames.size());
        EXPECT_EQ(read.loopMode, c.mode);
        EXPECT_EQ(read.loopStart, c.readStart);
        EXPECT_EQ(read.loopLength, c.readLength);
        // The frame just past the loop lets interpolation at the loop's last frame read its
        // neighbour without a special case. It may lie inside the sample or be the spare frame
        // after it.
        EXPECT_EQ(read.data[c.readStart + c.readLength], c.continuation);
        EXPECT_EQ(songInvariantFault(song.get()), "");
    }
}

// Frames n = first, first + 1, ... of a padded view whose buffer begins at
// frame `origin`.
std::vector<float> viewFrames(const float* view, int64_t origin, int64_t first, size_t count) {
    std::vector<float> frames;
    // Frame numbers may be negative, so the sum is signed. Frame -2 of a view starting at frame
    // -PADDING_FRAMES is element PADDING_FRAMES - 2.
    for (size_t i = 0; i < count; ++i) frames.push_back(view[first + static_cast<int64_t>(i) - origin]);
    return frames;
}

// pattern over and over, count frames.
std::vector<float> repeated(const std::vector<float>& pattern, size_t count) {
    std::vector<float> frames;
    // The last pass may stop partway, so count need not be a multiple of the pattern's size, but
    // the pattern must not be empty.
    for (size_t i = 0; i < count; ++i) frames.push_back(pattern[i % pattern.size()]);
    return frames;
}

// Lets an expected view be written as its parts in order: silence, the sample's frames, the loop's
// continuation and what follows it.
std::vector<float> joined(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> frames;
    for (const std::vector<float>& part : parts) frames.insert(frames.end(), part.begin(), part.end());
    return frames;
}

// The padded views of frames 10, 20, 30, 40, 50, 60: the note view from two
// frames before the first to the last its buffer holds, PADDING_FRAMES past
// the sample's end (after a loop ending before frame 60, the loop's
// continuation in its place), and the loop view from three frames before the
// loop's start over two passes.
TEST(XmReader, GivesEachSampleItsPaddedViews) {
    const std::vector<int16_t> data = {10, 20, 30, 40, 50, 60};
    const std::vector<float> silence = {0, 0};
    struct Case {
        const char* what;
        XmLoop type;
        uint32_t loopStart, loopLength;
        // With a loop ending at frame 5 the continuation fills PADDING_FRAMES frames and stops one
        // short of the end, which is why those cases close with a single 0.
        std::vector<float> note;  // frames -2 .. 5 + PADDING_FRAMES
        // The frames before the loop's start are those of the previous pass, not the sample's own:
        // before 30 come 30, 40, 50 in the forward case, though the data has 10, 20 there.
        std::vector<float> loop;  // frames loop start - 3 .. loop start + 2 x loop length - 1 (no loop: none)
    };
    // The ping-pong loop repeats every 6 frames, twice its length: 30, 40, 50, 50, 50, 40. It
    // turns on the continuation frame, a copy of 50, so 50 is heard three times in a row, while
    // the turn at the start gives 30 once.
    const Case cases[] = {
        {"forward loop over 30, 40, 50", XmLoop::forward, 2, 3,
         joined({silence, {10, 20, 30, 40, 50}, repeated({30, 40, 50}, PADDING_FRAMES), {0}}),
         joined({{30, 40, 50}, repeated({30, 40, 50}, 6)})},
        {"ping-pong loop over 30, 40, 50: the mirror at the end stands on 50",
         XmLoop::pingPong,
         2,
         3,
         joined({silence, {10, 20, 30, 40, 50}, repeated({50, 50, 40, 30, 40, 50}, PADDING_FRAMES), {0}}),
         {50, 50, 40, 30, 40, 50, 50, 50, 40}},
        {"forward loop of one frame", XmLoop::forward, 5, 1,
         joined({silence, {10, 20, 30, 40, 50, 60}, repeated({60}, PADDING_FRAMES)}), repeated({60}, 5)},
        {"no loop: silence around the frames",
         XmLoop::none,
         0,
         0,
         joined({silence, {10, 20, 30, 40, 50, 60}, repeated({0}, PADDING_FRAMES)}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmModule module = smallModule();
        XmSample sample;
        sample.sixteenBit = true;
        sample.frames = data;
        sample.loop = c.type;
        sample.loopStart = c.loopStart;
        sample.loopLength = c.loopLength;
        module.instruments[0].samples = {sample};
        SongPointer song = loadModule(writeXm(module));
        ASSERT_NE(song, nullptr);
        const Sample& read = *song->instruments[0].samples[0];
        // Linear interpolation reads the data: the views are made when asked for.
        EXPECT_EQ(read.paddedFrames, nullptr);
        // Called after loading, because the views are built from the finished data. The reference
        // taken above sees the new pointers, as it refers to the sample inside the song.
        ASSERT_TRUE(writeSongPaddedFrames(song.get()));
        ASSERT_NE(read.paddedFrames, nullptr);
        // The note view begins PADDING_FRAMES before frame 0. The constant is widened to a signed
        // type before it is negated.
        EXPECT_EQ(viewFrames(read.paddedFrames, -int64_t{PADDING_FRAMES}, -2, c.note.size()), c.note);
        if (c.loop.empty()) {
            // Without a loop there is only the note view, so the pointer has to be tested before
            // the loop view is used.
            EXPECT_EQ(read.paddedLoop, nullptr);
            continue;
        }
        ASSERT_NE(read.paddedLoop, nullptr);
        // The loop start is unsigned, and for a loop starting at frame 2 the difference may be
        // negative, so it is widened before the subtraction.
        const int64_t origin = int64_t{c.loopStart} - PADDING_FRAMES;
        EXPECT_EQ(viewFrames(read.paddedLoop, origin, int64_t{c.loopStart} - 3, c.loop.size()), c.loop);
        // Checked again because the padded views now exist and belong to the song's state as well.
        EXPECT_EQ(songInvariantFault(song.get()), "");
    }
}

// One byte is half a 16-bit frame, so the loop has no whole frame and the sample is read as
// unlooped, over all 4 frames.
TEST(XmReader, SixteenBitLoopOfOneByteIsNoLoop) {
    XmModule module = smallModule();
    XmSample sample;
    sample.sixteenBit = true;
    sample.frames = {1, 2, 3, 4};
    sample.loop = XmLoop::forward;
    sample.loopLength = 1;
    module.instruments[0].samples = {sample};
    std::vector<uint8_t> bytes = writeXm(module);
    // The module counts loops in frames and cannot express half of one, so the length in bytes is
    // patched in afterwards.
    patch32(bytes, sampleHeaderOffset(module, 0) + SAMPLE_LOOP_LENGTH_AT, 1);
    SongPointer song = loadModule(bytes);
    ASSERT_NE(song, nullptr);
    const Sample& read = *song->instruments[0].samples[0];
    EXPECT_EQ(read.loopMode, LOOP_NONE);
    EXPECT_EQ(read.loopStart, 0u);
    EXPECT_EQ(read.loopLength, 4u);
}

TEST(XmReader, OddSixteenBitLengthLeavesItsLastByteForTheNextSample) {
    XmModule module = smallModule();
    XmSample odd;
    odd.sixteenBit = true;
    odd.frames = {0x0102, 0x0304};
    module.instruments[0].samples = {odd, eightBitSample({5, 6})};
    std::vector<uint8_t> bytes = writeXm(module);
    // Only the length in the header shrinks; the four data bytes stay, so the second sample's data
    // no longer begins where it was written.
    patch32(bytes, sampleHeaderOffset(module, 0), 3);  // 3 bytes: one frame, one byte left
    SongPointer song = loadModule(bytes);
    ASSERT_NE(song, nullptr);
    const Instrument& instrument = song->instruments[0];
    EXPECT_EQ(instrument.samples[0]->length, 1u);
    EXPECT_EQ(instrument.samples[0]->data[0], 0x0102);
    // Data bytes: 02 01 | 02 02 | 05 01. The first sample reads 02 01; the
    // second begins at the unread byte and reads the deltas 02 02.
    ASSERT_EQ(instrument.samples[1]->length, 2u);
    // The second sample has its own running sum, starting from 0: 2, then 2 + 2 = 4, each moved to
    // the high byte.
    EXPECT_EQ(instrument.samples[1]->data[0], 0x02 * 256);
    EXPECT_EQ(instrument.samples[1]->data[1], static_cast<int16_t>((0x02 + 0x02) * 256));
}

// A null song is reported by the return value and nothing is released.
TEST(XmReader, FreeSongRefusesNull) {
    EXPECT_FALSE(freeSong(nullptr));
}

}  // namespace
