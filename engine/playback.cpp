// The tempo formula and the start values of playback.
#include "engine/playback.h"

#include <cstring>

#include "song/song.h"

namespace zym::detail {

namespace {

// Tempo used when a song asks for none (a bpm of 0 or less): the usual default.
constexpr int32_t FALLBACK_BPM = 125;

}  // namespace

// Stores bpm and sets samplesPerTick = truncate(1000 / (bpm * 2 / 5) * mixRate / 1000)
// in single precision, step by step in that order, or with the exact tempo
// truncate(mixRate * 5 / (2 * bpm)) in whole numbers; a tick is never shorter
// than one frame.
void setTempo(Playback* playback, int32_t bpm) {
    Song* song = playback->song;
    if (bpm < 1) bpm = FALLBACK_BPM;
    song->bpm = bpm;
    if (playback->behaviour.exactTempo) {
        int64_t frames = int64_t(playback->mixRate) * 5 / (2 * int64_t(bpm));
        song->samplesPerTick = frames < 1 ? 1 : int32_t(frames);
        return;
    }
    float beat = float(bpm) * 2.0f / 5.0f;
    float milliseconds = 1000.0f / beat;
    float frames = milliseconds * float(playback->mixRate) / 1000.0f;
    int32_t samplesPerTick = int32_t(frames);
    song->samplesPerTick = samplesPerTick < 1 ? 1 : samplesPerTick;
}

// Cells of channels past the table's 32 stay in the pattern but are never played.
int32_t playedChannelCount(const Song* song) {
    return song->channelCount < CHANNEL_COUNT ? song->channelCount : CHANNEL_COUNT;
}

// Resets the playback fields, sets speed and tempo from the song's defaults,
// clears the used channels and binds channel i to voice i.
void startPlayback(Playback* playback) {
    Song* song = playback->song;
    song->nextOrder = -1;
    song->nextRow = -1;
    song->globalVolume = song->initialGlobalVolume;
    song->currentRow = 0;
    song->currentOrder = 0;
    song->samplesLeft = 0;
    song->currentTick = 0;
    song->patternDelay = 0;
    song->elapsedMs = 0;
    song->speed = song->defaultSpeed;
    setTempo(playback, song->defaultBpm);
    int32_t count = playedChannelCount(song);
    for (int32_t i = 0; i < count; ++i) {
        std::memset(&playback->channels[i], 0, sizeof(Channel));
        playback->channels[i].voice = &playback->voices[i];
    }
}

}  // namespace zym::detail
