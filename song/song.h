// The loaded Extended Module in memory: the song with its order table, the
// patterns of 5-byte note cells, the instruments and the samples (already
// widened to 16-bit frames and delta-decoded).
//
// Glossary used across the replayer:
//   frame  one stereo output sample at mixRate (or one mono 16-bit value of a
//          sample's data);
//   tick   the sequencer's time unit, samplesPerTick frames long;
//   row    one line of a pattern, speed + patternDelay ticks long;
//   order  a position in the song's order table, naming the pattern played;
//   block  one 884-frame piece of the output ring.
#pragma once

#include <cstdint>
#include <type_traits>

#include "song/xmFormat.h"

namespace zym::detail {

struct Song;

// One cell of a pattern: exactly five bytes, nothing between cells.
struct NoteCell {
    uint8_t note;        // 0 none, 1..96 notes, 255 key-off, others as read
    uint8_t instrument;  // 0 none, 1..128
    uint8_t volumeColumn;
    uint8_t effect;
    uint8_t parameter;
};
static_assert(sizeof(NoteCell) == 5, "a note cell is exactly five bytes");

struct Pattern {
    int32_t rowCount;
    NoteCell* cells;  // rowCount x channelCount cells, row after row
};

struct EnvelopePoint {
    uint16_t tick;
    uint16_t value;
};
static_assert(sizeof(EnvelopePoint) == 4, "an envelope point is two 16-bit fields");

struct Sample {
    int16_t* data;         // length + 8 frames, or null when length is 0
    int16_t* loopRepeats;  // a short forward loop over and over (song/loopRepeats.h), or null
    float* paddedFrames;   // the note view for the wider interpolations (song/paddedFrames.h), or null
    float* paddedLoop;     // the loop view, or null without a loop (both null until one of them is chosen)
    uint32_t length;       // frames
    uint32_t loopStart;    // frames
    uint32_t loopLength;   // frames; the loop ends before loopStart + loopLength
    uint8_t volume;
    int8_t fineTune;
    int32_t panning;        // 0..255, 128 centre
    uint8_t bitsPerSample;  // 16 for every sample with data
    uint8_t loopMode;       // 1 none, 2 forward, 4 ping-pong
    int8_t relativeNote;
    char name[22];  // as stored, not terminated
};

// Loop modes of Sample::loopMode.
constexpr uint8_t LOOP_NONE = 1;
constexpr uint8_t LOOP_FORWARD = 2;
constexpr uint8_t LOOP_PINGPONG = 4;

constexpr int SAMPLES_PER_INSTRUMENT = 16;
constexpr int SAMPLE_MAP_SIZE = 96;
constexpr int ENVELOPE_CAPACITY = 20;
constexpr int ENVELOPE_POINTS_READ = 12;

struct Instrument {
    int32_t sampleCount;                      // 0..16
    Sample* samples[SAMPLES_PER_INSTRUMENT];  // never null after loading
    uint8_t sampleMap[SAMPLE_MAP_SIZE];       // slot per note index, as read
    EnvelopePoint volumeEnvelope[ENVELOPE_CAPACITY];
    EnvelopePoint panningEnvelope[ENVELOPE_CAPACITY];
    uint8_t volumePointCount;
    uint8_t panningPointCount;
    uint8_t volumeSustainPoint;
    uint8_t volumeLoopStart;
    uint8_t volumeLoopEnd;
    uint8_t panningSustainPoint;
    uint8_t panningLoopStart;
    uint8_t panningLoopEnd;
    uint8_t volumeEnvelopeFlags;  // bit 0 on, bit 1 sustain, bit 2 loop
    uint8_t panningEnvelopeFlags;
    uint8_t vibratoType;
    uint8_t vibratoSweep;
    uint8_t vibratoDepth;
    uint8_t vibratoRate;
    uint16_t fadeOut;  // twice the module's value
    char name[22];     // as stored, not terminated
};

// Envelope flag bits of Instrument::volumeEnvelopeFlags / panningEnvelopeFlags.
// They are the module's bits, kept as read.
constexpr uint8_t ENVELOPE_ON = xm::ENVELOPE_ON;
constexpr uint8_t ENVELOPE_SUSTAIN = xm::ENVELOPE_SUSTAIN;
constexpr uint8_t ENVELOPE_LOOP = xm::ENVELOPE_LOOP;

constexpr int ORDER_TABLE_SIZE = 256;

// Where the module's bytes ran out before the contents its headers declare,
// as the reader found it first (it plays what is there).
enum class FileEnd : uint8_t {
    COMPLETE,            // nothing is missing
    INSIDE_SONG_HEADER,  // the header or the order table is cut
    BEFORE_PATTERN,      // pattern `index` of `count` stored ones is missing
    INSIDE_PATTERN,      // pattern `index` is cut
    BEFORE_INSTRUMENT,   // instrument `index` of `count` is missing
    INSIDE_INSTRUMENT,   // instrument `index`'s header or sample headers are cut
    INSIDE_SAMPLE_DATA,  // instrument `index`'s sample data is cut
};
struct Truncation {
    FileEnd where;
    int32_t index;  // 0-based pattern or instrument number
    int32_t count;  // the number the header declares
};

struct Song {
    char title[20];        // the module's name, as stored, not terminated
    char trackerName[20];  // the program that wrote it, as stored
    Truncation truncation;
    Pattern* patterns;        // patternCount entries
    Instrument* instruments;  // instrumentCount entries
    // playback: frames left in the current tick, and per tick
    int32_t samplesLeft;
    int32_t samplesPerTick;
    int16_t songLength;
    int16_t restartPosition;
    int16_t channelCount;
    int32_t usedPatternCount;
    int32_t patternCount;
    int16_t instrumentCount;
    uint16_t flags;  // bit 0: linear frequency table
    int16_t defaultSpeed;
    int16_t defaultBpm;
    uint8_t orderTable[ORDER_TABLE_SIZE];
    uint8_t initialGlobalVolume;
    // playback: the running state, reset by startPlayback
    int32_t globalVolume;
    uint8_t globalVolumeSlide;
    int32_t currentTick;
    int32_t speed;
    int32_t bpm;
    int32_t currentRow;
    int32_t currentOrder;
    int32_t patternDelay;
    int32_t nextRow;
    int32_t nextOrder;
    int32_t elapsedMs;
    // set while a player plays the song: what freeSong calls first, and the
    // player it is called for (song/songRelease.h)
    void (*releaseHook)(Song* song, void* owner);
    void* releaseOwner;
};

// Song::flags keeps the module's flags as read.
constexpr uint16_t FLAG_LINEAR_FREQUENCIES = xm::SONG_LINEAR_FREQUENCIES;

// The all-zero sample that stands in every empty slot; never released.
inline Sample emptySample = {};

// The reader takes every record zero-filled from calloc and freeSong releases
// it with free, so the records must stay trivial: no constructors, no owning
// members of class type.
static_assert(std::is_trivial_v<NoteCell> && std::is_trivial_v<Pattern> && std::is_trivial_v<EnvelopePoint> &&
                  std::is_trivial_v<Sample> && std::is_trivial_v<Instrument> && std::is_trivial_v<Song>,
              "song records are allocated zero-filled and released with free");

}  // namespace zym::detail
