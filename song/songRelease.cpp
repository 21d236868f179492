// Releases a song and everything it owns, once the release hook has made
// sure that nothing plays from it any more.
#include "song/songRelease.h"

#include "song/song.h"
#include "song/songMemory.h"

namespace zym::detail {

namespace {

// Releases the samples each instrument owns, then the instrument table.
void releaseInstruments(Song* song) {
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
        Instrument& instrument = song->instruments[i];
        for (int32_t s = 0; s < instrument.sampleCount; ++s) {
            Sample* sample = instrument.samples[s];
            if (sample == nullptr || sample == &emptySample) continue;
            releaseMemory(sample->data);
            releaseMemory(sample->loopRepeats);
            releaseMemory(sample->paddedFrames);
            releaseMemory(sample->paddedLoop);
            releaseMemory(sample);
        }
    }
    releaseMemory(song->instruments);
}

// Releases every pattern's cells, then the pattern table.
void releasePatterns(Song* song) {
    for (int32_t p = 0; p < song->patternCount; ++p) releaseMemory(song->patterns[p].cells);
    releaseMemory(song->patterns);
}

}  // namespace

void setSongReleaseHook(Song* song, SongReleaseHook hook, void* owner) {
    song->releaseHook = hook;
    song->releaseOwner = hook != nullptr ? owner : nullptr;
}

bool freeSong(Song* song) {
    if (song == nullptr) return false;
    if (song->releaseHook != nullptr) song->releaseHook(song, song->releaseOwner);
    if (song->instruments != nullptr) releaseInstruments(song);
    if (song->patterns != nullptr) releasePatterns(song);
    releaseMemory(song);
    return true;
}

}  // namespace zym::detail
