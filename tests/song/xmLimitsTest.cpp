// The reader's limits: malformed modules are clamped into a playable song (or
// refused), truncated modules load what they hold, and a failed allocation
// fails the load without leaking.
#include <gtest/gtest.h>

#include <functional>

#include "song/songMemory.h"
#include "tests/song/moduleFixture.h"
#include "tests/support/songInvariants.h"

using namespace zym::detail;

namespace {

// The channel-count cases patch the header after writing. With cells stored, a changed channel
// count would also change how the packed cells fall into rows, so the pattern holds none and only
// its header is left to read.
XmModule emptyPatternModule() {
    XmModule module = smallModule();
    module.patterns[0].cells.clear();  // written without cell data
    return module;
}

// Cells lie row after row, so the cell of row r and channel c is at r * 40 + c here. After the
// reader drops channels 32 to 39 the same cell is at r * 32 + c.
XmModule wideModule() {
    XmModule module = smallModule();
    module.channelCount = 40;
    module.patterns[0].rowCount = 2;
    module.patterns[0].cells.resize(2 * 40);
    module.patterns[0].cells[31] = {50, 1, 0, 0, 0};      // row 0, channel 31: kept
    module.patterns[0].cells[39] = {51, 1, 0, 0, 0};      // row 0, channel 39: dropped
    // This cell shows whether the dropped channels are still consumed. If the reader stopped after
    // 32 cells, the data of row 0, channel 32 would land here instead.
    module.patterns[0].cells[40 + 0] = {52, 1, 0, 0, 0};  // row 1, channel 0
    return module;
}

// Four points with values inside the range, so each envelope case below breaks just the bytes it
// patches. The last valid point index is 3.
XmModule envelopeModule() {
    XmModule module = smallModule();
    XmEnvelope& envelope = module.instruments[0].volumeEnvelope;
    envelope.points = {{0, 64}, {4, 48}, {8, 32}, {12, 16}};
    envelope.flags = 7;
    return module;
}

using Bytes = std::vector<uint8_t>;

// One malformed module and what must come of it. The damage is done to the written bytes rather
// than to the XmModule, so a header field can contradict the data that follows it.
struct LimitCase {
    const char* what;
    std::function<XmModule()> module;
    // May be null when the module is already malformed as built. It also receives the module,
    // because the offsets of instruments and sample headers depend on what was written before
    // them.
    std::function<void(Bytes&, const XmModule&)> patch;
    std::function<void(const Song&)> check;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid while the test walks the table.
const std::vector<LimitCase>& limitCases() {
    static const std::vector<LimitCase> cases = {
        {"song length 0 plays one order entry", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, SONG_LENGTH_AT, 0); },
         [](const Song& s) { EXPECT_EQ(s.songLength, 1); }},
        {"song length above 256 plays the whole order table", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, SONG_LENGTH_AT, 300); },
         [](const Song& s) { EXPECT_EQ(s.songLength, 256); }},
        {"negative song length plays one order entry", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, SONG_LENGTH_AT, 0xFFFF); },
         [](const Song& s) { EXPECT_EQ(s.songLength, 1); }},
        {"restart position at the song length restarts at 0", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, RESTART_AT, 1); },
         [](const Song& s) { EXPECT_EQ(s.restartPosition, 0); }},
        {"negative restart position restarts at 0", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, RESTART_AT, 0x8000); },
         [](const Song& s) { EXPECT_EQ(s.restartPosition, 0); }},
        {"order entries past the stored patterns get empty patterns", smallModule,
         [](Bytes& b, const XmModule&) {
             // The order table starts at byte 80, so its last entry is at 80 + 255 = 335. That
             // entry is played only because the length is raised to 256, and playing pattern 255
             // requires patterns 0 to 255.
             patch16(b, SONG_LENGTH_AT, 256);
             b[80 + 255] = 255;
         },
         [](const Song& s) { EXPECT_EQ(s.patternCount, 256); }},
        {"no channels becomes one channel", emptyPatternModule,
         [](Bytes& b, const XmModule&) { patch16(b, CHANNELS_AT, 0); },
         [](const Song& s) {
             EXPECT_EQ(s.channelCount, 1);
             // The row count still comes from the pattern's own header. The sample count below
             // shows that the reader went on to the instrument at the right place.
             EXPECT_EQ(s.patterns[0].rowCount, 4);
             EXPECT_EQ(s.instruments[0].sampleCount, 1);
         }},
        {"negative channel count becomes one channel", emptyPatternModule,
         [](Bytes& b, const XmModule&) { patch16(b, CHANNELS_AT, 0x8000); },
         [](const Song& s) { EXPECT_EQ(s.channelCount, 1); }},
        {"channels past the 32nd are read and dropped", wideModule, nullptr,
         [](const Song& s) {
             // The index of the row 1 cell below is right only for 32 channels, so a different
             // count must end the test here.
             ASSERT_EQ(s.channelCount, 32);
             EXPECT_EQ(s.patterns[0].cells[31].note, 50);
             // Cell 40 of the module becomes cell 32 of the song: row 1 starts after 32 kept cells
             // instead of 40 stored ones.
             EXPECT_EQ(s.patterns[0].cells[32 + 0].note, 52);
             EXPECT_EQ(s.instruments[0].sampleCount, 1);
         }},
        {"a pattern of 0 rows gets one empty row",
         [] {
             XmModule m = smallModule();
             m.patterns[0].rowCount = 0;
             return m;
         },
         nullptr,
         [](const Song& s) {
             // One row is the least a pattern may have, so a player always finds a row to stand
             // on. The instrument must still be found behind such a pattern.
             EXPECT_EQ(s.patterns[0].rowCount, 1);
             EXPECT_EQ(s.patterns[0].cells[0].note, 0);
             EXPECT_EQ(s.instruments[0].sampleCount, 1);
         }},
        {"default tempo 0 becomes 125", smallModule, [](Bytes& b, const XmModule&) { patch16(b, BPM_AT, 0); },
         [](const Song& s) { EXPECT_EQ(s.defaultBpm, 125); }},
        {"a default tempo above 255 becomes 255, the fastest an Fxx sets", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, BPM_AT, 32767); },
         [](const Song& s) { EXPECT_EQ(s.defaultBpm, 255); }},
        {"a default tempo of 255 stays", smallModule, [](Bytes& b, const XmModule&) { patch16(b, BPM_AT, 255); },
         [](const Song& s) { EXPECT_EQ(s.defaultBpm, 255); }},
        {"negative instrument count means no instruments", smallModule,
         [](Bytes& b, const XmModule&) { patch16(b, INSTRUMENTS_AT, 0x8000); },
         [](const Song& s) { EXPECT_EQ(s.instrumentCount, 0); }},
        {"more than 12 envelope points are cut to 12", envelopeModule,
         [](Bytes& b, const XmModule& m) { b[instrumentsOffset(m) + VOLUME_POINT_COUNT_AT] = 200; },
         [](const Song& s) { EXPECT_EQ(s.instruments[0].volumePointCount, 12); }},
        {"envelope point values above 64 become 64, in both envelopes", envelopeModule,
         [](Bytes& b, const XmModule& m) {
             // The point count follows two tables of 12 points, volume first, then panning. A
             // point takes 4 bytes, tick then value, so the tables start 96 bytes before the count
             // and the value of point i is at 4 * i + 2 within its table.
             const size_t points = instrumentsOffset(m) + VOLUME_POINT_COUNT_AT - 2 * 12 * 4;
             patch16(b, points + 2, 200);            // volume point 0
             // 65 is the smallest value that must be clamped; 200 and 1000 lie far outside, and
             // 1000 does not even fit in a byte, so clamping has to come before any narrowing.
             patch16(b, points + 6, 65);             // volume point 1
             patch16(b, points + 12 * 4 + 2, 1000);  // panning point 0
         },
         [](const Song& s) {
             EXPECT_EQ(s.instruments[0].volumeEnvelope[0].value, 64);
             EXPECT_EQ(s.instruments[0].volumeEnvelope[1].value, 64);
             EXPECT_EQ(s.instruments[0].volumeEnvelope[2].value, 32) << "values inside the range stay";
             EXPECT_EQ(s.instruments[0].panningEnvelope[0].value, 64);
         }},
        {"sustain and loop points past the count move to the last point", envelopeModule,
         [](Bytes& b, const XmModule& m) {
             // Sustain, loop start and loop end are three consecutive bytes. With four points, 4
             // is the first index past the end and 255 the largest a byte holds; all three must
             // come back as 3.
             const size_t at = instrumentsOffset(m) + VOLUME_SUSTAIN_AT;
             b[at] = 4;        // sustain
             b[at + 1] = 9;    // loop start
             b[at + 2] = 255;  // loop end
         },
         [](const Song& s) {
             EXPECT_EQ(s.instruments[0].volumeSustainPoint, 3);
             EXPECT_EQ(s.instruments[0].volumeLoopStart, 3);
             EXPECT_EQ(s.instruments[0].volumeLoopEnd, 3);
             // Moving the points does not switch anything off: the envelope, sustain and loop bits
             // remain as stored.
             EXPECT_EQ(s.instruments[0].volumeEnvelopeFlags, 7);
         }},
        {"a loop reaching past the sample ends at its last frame", smallModule,
         [](Bytes& b, const XmModule& m) {
             // As a signed number this length would be negative, and as an unsigned one it is far
             // beyond the sample, so the reader has to limit it by the frames left after the loop
             // start.
             patch32(b, sampleHeaderOffset(m, 0) + SAMPLE_LOOP_LENGTH_AT, 0xFFFFFFF0);
         },
         [](const Song& s) {
             const Sample& sample = *s.instruments[0].samples[0];
             EXPECT_EQ(sample.loopMode, LOOP_FORWARD);
             EXPECT_EQ(sample.loopStart, 2u);
             // The sample has 8 frames and the loop starts at frame 2, which leaves 8 - 2 = 6.
             EXPECT_EQ(sample.loopLength, 6u);
             // The clamped loop ends at frame 8, one past the data, so that spare frame must
             // repeat the loop's first frame. This holds only if the loop is clamped before the
             // frame is set.
             EXPECT_EQ(sample.data[8], sample.data[2]);
         }},
        {"a loop starting past the sample is no loop", smallModule,
         [](Bytes& b, const XmModule& m) { patch32(b, sampleHeaderOffset(m, 0) + SAMPLE_LOOP_START_AT, 8); },
         [](const Song& s) {
             // Frames run from 0 to 7, so a loop start of 8 is the first that lies outside. The
             // sample then counts as unlooped: its loop length is the whole sample and the spare
             // frame stays 0.
             const Sample& sample = *s.instruments[0].samples[0];
             EXPECT_EQ(sample.loopMode, LOOP_NONE);
             EXPECT_EQ(sample.loopLength, 8u);
             EXPECT_EQ(sample.data[8], 0);
         }},
        {"a sample running past the end of the module is cut to what is there", smallModule,
         [](Bytes& b, const XmModule&) { b.resize(b.size() - 3); },
         [](const Song& s) {
             // The sample is 8-bit, so 3 missing bytes are 3 missing frames. The loop from frame 2
             // is then limited against the shortened length, 5 - 2 = 3, not against the length in
             // the sample header.
             const Sample& sample = *s.instruments[0].samples[0];
             EXPECT_EQ(sample.length, 5u);
             EXPECT_EQ(sample.loopStart, 2u);
             EXPECT_EQ(sample.loopLength, 3u);
         }},
        {"a huge sample length in a short module allocates only what is there", smallModule,
         [](Bytes& b, const XmModule& m) { patch32(b, sampleHeaderOffset(m, 0), 0xFFFFFFFF); },
         [](const Song& s) { EXPECT_EQ(s.instruments[0].samples[0]->length, 8u); }},
        {"patterns and instruments past the end of the module are not read", smallModule,
         [](Bytes& b, const XmModule&) {
             // Nothing follows the header, yet the two counts promise thousands of items. The song
             // must be sized by what is present and what the order table plays, not by these
             // counts.
             b.resize(FIRST_PATTERN_AT);
             patch16(b, PATTERNS_AT, 60000);
             patch16(b, INSTRUMENTS_AT, 30000);
         },
         [](const Song& s) {
             EXPECT_EQ(s.patternCount, 1);
             EXPECT_EQ(s.patterns[0].rowCount, 64);  // played, so added as missing
             EXPECT_EQ(s.instrumentCount, 0);
         }},
        {"a module ending inside the patterns keeps the cells it holds", smallModule,
         [](Bytes& b, const XmModule&) { b.resize(FIRST_PATTERN_AT + 9 + 3); },  // after the first cell
         [](const Song& s) {
             // The pattern header was complete, so all four rows exist; only the cells behind the
             // cut are missing.
             EXPECT_EQ(s.patterns[0].rowCount, 4);
             EXPECT_EQ(s.patterns[0].cells[0].note, 49);
             EXPECT_EQ(s.instrumentCount, 0);
             EXPECT_EQ(s.truncation.where, FileEnd::INSIDE_PATTERN);
             EXPECT_EQ(s.truncation.index, 0);
             EXPECT_EQ(s.truncation.count, 1);
         }},
        {"a module ending before its instruments notes the first one missing", smallModule,
         [](Bytes& b, const XmModule& m) { b.resize(instrumentsOffset(m)); },
         [](const Song& s) {
             // The cut falls exactly between two parts, so no instrument has been started. That is
             // reported differently from a cut within one, which the next case makes.
             EXPECT_EQ(s.instrumentCount, 0);
             EXPECT_EQ(s.truncation.where, FileEnd::BEFORE_INSTRUMENT);
             EXPECT_EQ(s.truncation.index, 0);
             EXPECT_EQ(s.truncation.count, 1);
         }},
        {"a module ending inside its sample headers notes the instrument", smallModule,
         [](Bytes& b, const XmModule& m) { b.resize(sampleHeaderOffset(m, 0) + 10); },
         [](const Song& s) {
             // The cut comes 10 bytes into the first sample header. The instrument's own header is
             // complete by then, but the instrument as a whole is not.
             EXPECT_EQ(s.truncation.where, FileEnd::INSIDE_INSTRUMENT);
             EXPECT_EQ(s.truncation.index, 0);
         }},
    };
    return cases;
}

TEST(XmLimits, MalformedModulesAreClampedIntoPlayableSongs) {
    for (const LimitCase& c : limitCases()) {
        SCOPED_TRACE(c.what);
        // The module is kept beside its bytes because the patch computes its offsets from the very
        // module that was written.
        const XmModule module = c.module();
        Bytes bytes = writeXm(module);
        // An empty std::function throws when called, so the cases without a patch must be skipped
        // here.
        if (c.patch) c.patch(bytes, module);
        SongPointer song = loadModule(bytes);
        ASSERT_NE(song, nullptr);
        // Every case has to satisfy the general rules of a song, besides the few fields its own
        // check looks at.
        EXPECT_EQ(songInvariantFault(song.get()), "");
        c.check(*song);
    }
}

// Puts many of the reader's paths into one module: envelopes, packed cells, a pattern to add, an
// instrument without samples, and 8-bit and 16-bit samples with a loop. The truncation and
// allocation tests below are only as thorough as this module is varied.
XmModule featureModule() {
    XmModule module = envelopeModule();
    // Only patterns 0 and 1 are stored, so playing entry 3 makes the reader add empty patterns 2
    // and 3.
    module.orders = {0, 1, 3};
    XmPattern second;
    second.rowCount = 3;
    // Three rows of two channels make six cells, but four are listed, so the last row has none of
    // its own.
    second.cells = {{97, 0, 0, 0, 0}, {}, {12, 2, 0x20, 4, 0x44}, {0, 0, 0, 0x0F, 3}};
    module.patterns.push_back(second);
    XmSample sixteen;
    sixteen.sixteenBit = true;
    sixteen.frames = {100, -100, 2000, -2000, 30000, -30000};
    sixteen.loop = XmLoop::pingPong;
    sixteen.loopStart = 1;
    // The loop covers frames 1 to 4, which leaves frame 5 to be replaced by the loop's
    // continuation, a copy of frame 4.
    sixteen.loopLength = 4;
    XmInstrument second16;
    second16.samples = {sixteen, eightBitSample({3, 2, 1})};
    second16.sampleMap.fill(1);
    // An instrument without samples stands before one with samples, so the reader must step over
    // it correctly to find the next.
    module.instruments.push_back(XmInstrument{});
    module.instruments.push_back(second16);
    return module;
}

// Cuts the module at each possible byte, so every field is at some point the one that is
// incomplete.
TEST(XmLimits, EveryTruncationLoadsSafelyOrIsRefused) {
    const Bytes full = writeXm(featureModule());
    ASSERT_NE(loadModule(full), nullptr);
    for (size_t size = 0; size < full.size(); ++size) {
        // Each prefix is a copy of its own. A view into the full module would leave the real bytes
        // behind the cut, and reading too far would go unnoticed.
        const Bytes prefix(full.data(), full.data() + size);
        SongPointer song = loadModule(prefix);
        // The signature takes the first 17 bytes. A shorter prefix cannot be recognised and is
        // refused; from 17 bytes on, whatever is missing must be filled in.
        EXPECT_EQ(song == nullptr, size < 17) << size << " bytes";
        if (song) {
            ASSERT_EQ(songInvariantFault(song.get()), "") << size << " bytes";
        }
    }
}

// A 9-byte pattern header may ask for 65,535 empty rows: a small module of
// many such headers must not make the reader take gigabytes. All patterns of
// a song may take 64 MiB of cells together; one more row is refused.
TEST(XmLimits, PatternsTakingMoreCellsThanTheLimitAreRefused) {
    // The numbers follow the size of NoteCell. At 5 bytes a cell the limit is 13,421,772 cells: 6
    // full patterns of 2,097,120 cells leave 839,052, which is 26,220 whole rows of 32 channels.
    constexpr int64_t LIMIT_CELLS = (int64_t{64} << 20) / sizeof(NoteCell);
    constexpr int64_t FULL_PATTERN_CELLS = 65535 * 32;
    const int64_t fullPatterns = LIMIT_CELLS / FULL_PATTERN_CELLS;
    // The remainder is smaller than one full pattern, so its rows number less than 65,535, and
    // both this value and the one a row larger fit in 16 bits.
    const uint16_t lastRows = static_cast<uint16_t>((LIMIT_CELLS - fullPatterns * FULL_PATTERN_CELLS) / 32);
    struct Case {
        const char* what;
        uint16_t lastRows;
        bool loads;
    } cases[] = {
        {"the most rows within the limit", lastRows, true},
        {"one row past the limit", static_cast<uint16_t>(lastRows + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmModule module = smallModule();
        module.channelCount = 32;
        module.patterns.clear();
        // A pattern without cells is written as its header alone, which is what lets so few bytes
        // ask for so much memory.
        for (int64_t p = 0; p < fullPatterns; ++p) module.patterns.push_back(XmPattern{65535, {}});
        module.patterns.push_back(XmPattern{c.lastRows, {}});
        const Bytes bytes = writeXm(module);
        // Guards the premise of the test: the refusal must come from the cells asked for, not from
        // a large module.
        ASSERT_LT(bytes.size(), 2000u);
        SongPointer song = loadModule(bytes);
        EXPECT_EQ(song != nullptr, c.loads);
        if (song) {
            EXPECT_EQ(songInvariantFault(song.get()), "");
        }
    }
}

// Lets 0, 1, 2, ... allocations succeed before one fails, until a load gets through without
// meeting the failure. Each allocation of the load is thus made to fail once.
TEST(XmLimits, AnyFailedAllocationFailsTheLoadCleanly) {
    const Bytes bytes = writeXm(featureModule());
    bool loaded = false;
    // The bound only keeps the test finite; the check after the loop fails if no load has
    // succeeded by then.
    for (int32_t failing = 0; failing < 1000 && !loaded; ++failing) {
        allocationsBeforeFailure = failing;
        SongPointer song = loadModule(bytes);
        // Must be read before the reset below, because -1 is also the mark that the failure has
        // happened.
        loaded = allocationsBeforeFailure != -1;  // the countdown was never reached
        // Disarms the countdown, so what is left of it after the successful load cannot fail an
        // allocation in a later test.
        allocationsBeforeFailure = -1;
        EXPECT_EQ(song != nullptr, loaded) << "allocation " << failing;
    }
    EXPECT_TRUE(loaded);
}

}  // namespace
