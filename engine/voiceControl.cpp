// Voice control: turns a channel's pending changes into its voice's sample,
// position, levels and step. A new note over a still-sounding one starts on
// the pair's other voice while the old one fades out where it was.
#include "engine/voiceControl.h"

#include "engine/channel.h"
#include "engine/playback.h"
#include "mixer/mixer.h"
#include "mixer/voice.h"
#include "song/song.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zym::detail {

namespace {

// Truncates toward zero, saturating at the ends of the 32-bit range.
int32_t truncateToInt32(double value) {
    if (value >= 2147483647.0) return INT32_MAX;
    if (value > -2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;  // also NaN
}

// truncate(2^exponent x 8363), remembered for the exponents met lately: a
// song's vibratos, slides and arpeggios come back to the same pitches again
// and again, and the power is the dearest step of a tick. The table is
// direct-mapped by the exponent's bits, one per thread, so that players on two
// threads never share it. An entry holds the bits inverted: all bits set would
// be a NaN, which no exponent is, so the all-zero table remembers nothing.
int32_t linearFrequency(float exponent) {
    struct Entry {
        uint32_t invertedBits;
        int32_t frequency;
    };
    static thread_local Entry entries[1024];
    uint32_t bits;
    std::memcpy(&bits, &exponent, sizeof bits);
    Entry& entry = entries[(bits * 0x9E37'79B1u) >> 22];
    if (entry.invertedBits != ~bits) {
        entry.invertedBits = ~bits;
        entry.frequency = truncateToInt32(std::pow(2.0, static_cast<double>(exponent)) * 8363.0);
    }
    return entry.frequency;
}

// Starts the channel's sample on its voice; a voice that still sounds is
// copied to the other voice of the pair, which takes the note, while the old
// one keeps playing with target levels 0 and so fades out, detached from
// the channel.
void startNote(Mixer* mixer, Channel* channel, Sample* sample) {
    Voice* voice = channel->voice;
    if (voice->sample != nullptr) {
        const int32_t other = (voice->slot + VOICE_PAIR_DISTANCE) & (VOICE_COUNT - 1);
        Voice* twin = &mixer->voices[other];
        *twin = *voice;
        twin->slot = other;
        voice->detached = 1;
        voice->volumeInfo = 0;
        voice->volume = 0;
        voice->leftLevel = 0;
        voice->rightLevel = 0;
        channel->voice = twin;
        voice = twin;
    }
    voice->sample = sample;
    voice->detached = 0;
    if (uint64_t{voice->startOffset} >= uint64_t{sample->loopStart} + sample->loopLength) voice->startOffset = 0;
    voice->positionWhole = static_cast<int32_t>(voice->startOffset);
    voice->positionFraction = 0;
    voice->direction = 1;
    voice->startOffset = 0;
    voice->currentLeft = 0;
    voice->currentRight = 0;
    voice->rampFramesLeft = 0;
    voice->looped = 0;
}

// Voice volume 0..127 from the channel's volume, envelope, fade-out and the
// global volume (single precision, left to right), split by the voice panning:
// 0 sends it all to the left output, 255 all to the right.
void applyVolume(const Channel* channel, const Song* song, Voice* voice) {
    const float product = static_cast<float>(channel->volume + channel->volumeOffset) *
                          static_cast<float>(channel->volEnvOut) * static_cast<float>(channel->fadeVolume) *
                          static_cast<float>(song->globalVolume) * 255.0f * 0x1p-35f;
    const int32_t volume = truncateToInt32(product);
    voice->volume = volume;
    voice->volumeInfo = volume;
    voice->leftLevel = (255 - voice->panning) * volume / 255;
    voice->rightLevel = voice->panning * volume / 255;
}

// Voice panning from the channel's panning moved by the panning envelope, by
// up to 4 per envelope unit near the centre and not at all at the sides; the
// levels split the voice volume as applyVolume does (0 left, 255 right).
void applyPanning(const Channel* channel, Voice* voice) {
    const int32_t panning = channel->panning;
    const int32_t reach = (128 - std::abs(panning - 128)) / 32;
    int32_t pan = panning + (channel->panEnvOut - 32) * reach;
    if (pan < 0) pan = 0;
    if (pan > 255) pan = 255;
    voice->panning = pan;
    voice->panningInfo = pan;
    voice->leftLevel = (255 - pan) * voice->volume / 255;
    voice->rightLevel = voice->volume * pan / 255;
}

// Frequency in Hz of the channel's period and offset.
int32_t channelFrequency(const Channel* channel, const Song* song) {
    if (song->flags & FLAG_LINEAR_FREQUENCIES) {
        const float exponent = (4608.0f - static_cast<float>(channel->period) +
                                static_cast<float>(channel->periodOffset)) /
                               768.0f;
        return linearFrequency(exponent);
    }
    return 14317056 / (channel->period + channel->periodOffset);
}

// Frequency and the 32.32 step through the sample data per output frame;
// anything below 100 Hz plays at 100 Hz.
void applyPitch(const Channel* channel, const Playback* playback, Voice* voice) {
    int32_t frequency = channelFrequency(channel, playback->song);
    voice->frequency = frequency;
    if (frequency < 100) frequency = 100;
    // hertz x 2^32 / rate rounded down, in one division: its whole part is
    // hertz / rate and its fraction (hertz mod rate) x 2^32 / rate.
    const uint64_t step = (uint64_t{static_cast<uint32_t>(frequency)} << 32) /
                          static_cast<uint32_t>(playback->mixRate);
    voice->stepWhole = static_cast<uint32_t>(step >> 32);
    voice->stepFraction = static_cast<uint32_t>(step);
}

}  // namespace

void applyVoiceChanges(Playback* playback, Channel* channel, Sample* sample) {
    if (playback->sequencerAlone) return;
    if (channel->period + channel->periodOffset == 0) channel->changes &= uint8_t(~CHANGE_PITCH);
    const uint8_t changes = channel->changes;
    if (changes & CHANGE_TRIGGER) startNote(playback, channel, sample != nullptr ? sample : &emptySample);
    Voice* voice = channel->voice;
    if (changes & CHANGE_VOLUME) applyVolume(channel, playback->song, voice);
    if (changes & CHANGE_PANNING) applyPanning(channel, voice);
    if (changes & CHANGE_PITCH) applyPitch(channel, playback, voice);
    if (changes & CHANGE_REWIND) {
        voice->positionWhole = 0;
        voice->positionFraction = 0;
        voice->startOffset = 0;
        voice->looped = 0;
    }
}

void applyGlobalVolume(Playback* playback) {
    if (playback->sequencerAlone) return;
    const int32_t count = playedChannelCount(playback->song);
    for (int32_t i = 0; i < count; ++i)
        applyVolume(&playback->channels[i], playback->song, playback->channels[i].voice);
}

}  // namespace zym::detail
