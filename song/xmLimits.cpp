// The reader's limits. A module is refused only where it cannot be played
// safely; everything else that would let playback leave a table or a buffer
// is clamped to the nearest value that keeps it inside:
//   songLength       below 1 -> 1, above 256 -> 256 (the order table's size)
//   restartPosition  negative or at/past songLength -> 0
//   channelCount     below 1 -> 1, above 32 -> 32 (channels past the 32nd
//                    are read and dropped, so the file's rows still decode)
//   instrumentCount  negative -> 0
//   defaultBpm       below 1 -> 125 (no tick length can be made from it);
//                    above 255 -> 255, the fastest tempo an Fxx effect sets
//                    (a faster one only makes ticks a few frames long, and
//                    a song's length is measured tick by tick)
//   pattern rows     0 -> one empty row
//   envelope points  above 12 -> 12; sustain/loop points at or past the
//                    count -> the last point; point values above 64 -> 64,
//                    the full level the envelope arithmetic works up to
//   early end        patterns and instruments that would begin at or past
//                    the module's end are not read: the counts end before
//                    them (played order entries naming such a pattern get
//                    the 64 empty rows of a missing pattern); the song notes
//                    where the bytes ran out first (Song::truncation)
//   sample length    cut to the frames the module still holds
//   sample loop      starting at/past the end -> no loop; reaching past the
//                    end -> ends at the last frame
//   pattern cells    more than 64 MiB for all patterns together -> the module
//                    is refused, as if the memory could not be had (a 9-byte
//                    pattern header may ask for 65,535 empty rows: 10 MiB)
#include "song/xmLimits.h"

#include <algorithm>

#include "song/moduleSource.h"
#include "song/song.h"
#include "song/xmReadState.h"

namespace zym::detail {

namespace {

constexpr int16_t MAX_CHANNELS = 32;
constexpr int16_t FALLBACK_BPM = 125;
constexpr int16_t FASTEST_BPM = 255;
constexpr uint16_t FULL_ENVELOPE_LEVEL = 64;
// Six times what 256 patterns of 256 rows on 32 channels take.
constexpr int64_t MAX_PATTERN_CELLS = (int64_t{64} << 20) / sizeof(NoteCell);

// Holds an envelope point index inside the points in use.
uint8_t clampPoint(uint8_t point, uint8_t pointCount) {
    const uint8_t last = pointCount > 0 ? pointCount - 1 : 0;
    return std::min(point, last);
}

}  // namespace

void clampSongHeader(Song* song, XmReadState* state) {
    song->songLength = std::clamp<int16_t>(song->songLength, 1, ORDER_TABLE_SIZE);
    if (song->restartPosition < 0 || song->restartPosition >= song->songLength) {
        song->restartPosition = 0;
    }
    state->fileChannelCount = song->channelCount;
    song->channelCount = std::clamp<int16_t>(song->channelCount, 1, MAX_CHANNELS);
    song->instrumentCount = std::max<int16_t>(song->instrumentCount, 0);
    if (song->defaultBpm < 1) song->defaultBpm = FALLBACK_BPM;
    if (song->defaultBpm > FASTEST_BPM) song->defaultBpm = FASTEST_BPM;
}

bool moduleEnded(ModuleStream* stream, const XmReadState* state) {
    return streamTell(stream) >= state->streamSize;
}

void noteFileEnd(Song* song, FileEnd where, int32_t index, int32_t count) {
    if (song->truncation.where != FileEnd::COMPLETE) return;
    song->truncation = {where, index, count};
}

int32_t clampRowCount(int32_t fileRowCount) {
    return std::max(fileRowCount, 1);
}

bool patternCellsWithinLimit(int64_t totalCells) {
    return totalCells <= MAX_PATTERN_CELLS;
}

void clampEnvelopes(Instrument* instrument) {
    Instrument& i = *instrument;
    for (EnvelopePoint& point : i.volumeEnvelope) point.value = std::min(point.value, FULL_ENVELOPE_LEVEL);
    for (EnvelopePoint& point : i.panningEnvelope) point.value = std::min(point.value, FULL_ENVELOPE_LEVEL);
    i.volumePointCount = std::min<uint8_t>(i.volumePointCount, ENVELOPE_POINTS_READ);
    i.panningPointCount = std::min<uint8_t>(i.panningPointCount, ENVELOPE_POINTS_READ);
    i.volumeSustainPoint = clampPoint(i.volumeSustainPoint, i.volumePointCount);
    i.volumeLoopStart = clampPoint(i.volumeLoopStart, i.volumePointCount);
    i.volumeLoopEnd = clampPoint(i.volumeLoopEnd, i.volumePointCount);
    i.panningSustainPoint = clampPoint(i.panningSustainPoint, i.panningPointCount);
    i.panningLoopStart = clampPoint(i.panningLoopStart, i.panningPointCount);
    i.panningLoopEnd = clampPoint(i.panningLoopEnd, i.panningPointCount);
}

void clampSampleLength(Sample* sample, int64_t bytesLeft) {
    const int64_t frameBytes = sample->bitsPerSample / 8;
    const int64_t framesLeft = std::max<int64_t>(bytesLeft, 0) / frameBytes;
    if (sample->length > framesLeft) sample->length = static_cast<uint32_t>(framesLeft);
}

void clampSampleLoop(Sample* sample) {
    Sample& s = *sample;
    if (s.loopMode == LOOP_NONE || s.loopStart >= s.length) {
        s.loopMode = LOOP_NONE;
        s.loopStart = 0;
        s.loopLength = s.length;
        return;
    }
    const uint64_t loopEnd = static_cast<uint64_t>(s.loopStart) + s.loopLength;
    if (loopEnd > s.length) s.loopLength = s.length - s.loopStart;
}

}  // namespace zym::detail
