// Builds a Song directly in memory for engine tests, and runs it tick by tick.
//
// Every block is taken zero-filled with calloc, in the layout the reader
// produces (patterns, cells, instruments, samples, sample data of length + 8
// frames with the loop-continuation frame), so that freeSong could release it.
// The builder does not enforce the loaded-song invariants: a test may name a
// missing pattern in the order table or give a restart position out of range.
//
// Cell text: one row is a string of channel cells separated by '|'; a cell is
// up to four space-separated tokens, missing trailing tokens mean "empty":
//     "C-4 01 50 F03 | --- .. .. ..."
//   note        "C-4", "C#4" (octave 0..7, C-0 is note 1), "---" or "..." none,
//               "===" key-off (255), or "#nn" a raw decimal note value
//   instrument  two hex digits (1-based) or ".."
//   volume      the raw volume-column byte in hex ("50" sets volume 64) or ".."
//   effect      effect letter 0-9/A-Z followed by the two hex parameter digits
//               ("F03", "E62"), or "..." for no effect (same as "000")
#pragma once

#include "engine/channel.h"
#include "engine/playback.h"
#include "song/song.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zym::detail;

namespace testsong {

struct SampleRecipe {
    std::vector<int16_t> frames;   // the sound; its size is the sample length
    uint8_t loopMode = LOOP_NONE;  // LOOP_NONE: loopStart 0, loopLength = length
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    int8_t fineTune = 0;
    int32_t panning = 128;
    int8_t relativeNote = 0;
};

struct EnvelopeRecipe {
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value)
    uint8_t flags = 0;                                  // ENVELOPE_* bits
    uint8_t sustainPoint = 0;
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
    int pointCount = -1;  // -1: points.size(); otherwise stored as given (bad counts)
};

struct InstrumentRecipe {
    std::vector<SampleRecipe> samples;  // slots from 0; the rest are emptySample
    std::vector<uint8_t> sampleMap;     // entries for note index 0..; the rest 0
    EnvelopeRecipe volumeEnvelope;
    EnvelopeRecipe panningEnvelope;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeOut = 0;  // as stored in Instrument (twice the module's value)
};

struct PatternRecipe {
    std::vector<std::string> rows;  // cell text, one string per row
    int32_t rowCount = -1;          // -1: rows.size(); more rows are left empty
    bool noCells = false;           // leave cells null (a pattern without cells)
};

struct SongRecipe {
    int16_t channelCount = 1;
    int16_t speed = 6;
    int16_t bpm = 125;
    uint16_t flags = FLAG_LINEAR_FREQUENCIES;
    std::vector<uint8_t> orders = {0};  // songLength = orders.size()
    int16_t restartPosition = 0;
    std::vector<PatternRecipe> patterns;  // patternCount = patterns.size()
    std::vector<InstrumentRecipe> instruments;
    uint8_t initialGlobalVolume = 64;
};

// Parses one cell ("C-4 01 50 F03"); throws std::invalid_argument on bad text.
NoteCell parseCell(const std::string& text);

// Allocates and fills a Song. Throws on bad cell text.
Song* buildSong(const SongRecipe& recipe);

// Releases everything buildSong allocated (without touching the output stream).
void releaseSong(Song* song);

struct SongReleaser {
    void operator()(Song* song) const { releaseSong(song); }
};
using SongPointer = std::unique_ptr<Song, SongReleaser>;

// buildSong wrapped in its owner.
SongPointer makeSong(const SongRecipe& recipe);

// The song and channel state after one playTick call.
struct TickState {
    int32_t tick;   // currentTick when the tick was played
    int32_t row;    // currentRow after the call (the row played)
    int32_t order;  // currentOrder after the call
    int32_t speed;
    int32_t bpm;
    int32_t samplesPerTick;
    int32_t patternDelay;
    int32_t globalVolume;
    int32_t nextRow;
    int32_t nextOrder;
    std::vector<Channel> channels;  // copies of the first channelCount entries
};

// The playback that runTicks and continueTicks play songs on, one for the
// test program (its tests run one at a time): its channels and voices stay as
// the last tick left them, and its mixRate is the one the ticks use.
Playback& testPlayback();

// Runs startPlayback, then tickCount calls of playTick, recording each tick.
std::vector<TickState> runTicks(Song* song, int tickCount);

// Runs tickCount more calls of playTick without startPlayback.
std::vector<TickState> continueTicks(Song* song, int tickCount);

}  // namespace testsong
