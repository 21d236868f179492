// Tone portamento and the waveform modulators: vibrato, tremolo, tremor and
// the instrument's auto-vibrato.
#include "engine/modulators.h"

#include "engine/behaviour.h"
#include "engine/channel.h"
#include "song/song.h"

#include <array>
#include <cmath>

namespace zym::detail {

namespace {

// A function's value for each of 256 arguments, computed once on first use
// (the initialisation is thread-safe) by the function itself, so the table
// gives exactly its values: the vibrato, the tremolo and the auto-vibrato ask
// for a sine every tick.
template <int32_t (*function)(int32_t)>
int32_t tabled(int32_t argument) {
    static const std::array<int32_t, 256> values = [] {
        std::array<int32_t, 256> table{};
        for (int32_t i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = function(i);
        return table;
    }();
    return values[static_cast<size_t>(argument)];
}

// |sin| of a 64-step waveform position (given as its byte), scaled to 0..255.
int32_t sineAmplitudeOfByte(int32_t positionByte) {
    float steps = float(static_cast<int8_t>(positionByte) * 2);
    return int32_t(std::fabs(std::sin(double(steps) * 3.141592 * 0.015625)) * 256);
}

int32_t sineAmplitude(int8_t position) {
    return tabled<sineAmplitudeOfByte>(static_cast<uint8_t>(position));
}

// Ramp amplitude: 0, 8, .. 248 over positions 0..31, 255, 247, .. 7 over -32..-1.
int32_t rampAmplitude(int8_t position) {
    int32_t ramp = (position & 31) * 8;
    return position >= 0 ? ramp : 255 - ramp;
}

// Adds speed to a 64-step position (8-bit) and wraps it into -32..31.
int8_t advancePosition(int8_t position, uint8_t speed) {
    uint8_t moved = uint8_t(uint8_t(position) + speed);
    if (int8_t(moved) > 31) moved = uint8_t(moved - 64);
    return int8_t(moved);
}

// The sine auto-vibrato at a 256-step phase, -64..64.
int32_t autoVibratoSine(int32_t phase) {
    float angle = float(phase) * 2.0f * 3.141592f * 0.00390625f;
    return int32_t(std::sin(double(angle)) * 64);
}

// The auto-vibrato waveform at a 256-step phase, -64..64; no modulation for
// a waveform type without a meaning.
int32_t autoVibratoValue(uint8_t type, int32_t phase) {
    if (type == 0) return phase >= 0 && phase < 256 ? tabled<autoVibratoSine>(phase) : autoVibratoSine(phase);
    if (type == 1) return phase < 128 ? 64 : -64;
    if (type == 2) return (128 - ((phase + 128) & 255)) >> 1;
    if (type == 3) return (128 - ((384 - phase) & 255)) >> 1;
    return 0;
}

}  // namespace

// Moves period by 4 * portaSpeed towards portaTarget, stopping on it.
void tonePortamento(Channel* channel) {
    int32_t stepSize = 4 * channel->portaSpeed;
    if (channel->period < channel->portaTarget) {
        channel->period += stepSize;
        if (channel->period > channel->portaTarget) channel->period = channel->portaTarget;
    } else if (channel->period > channel->portaTarget) {
        channel->period -= stepSize;
        if (channel->period < channel->portaTarget) channel->period = channel->portaTarget;
    }
    channel->changes |= CHANGE_PITCH;
}

// Sets periodOffset from the vibrato waveform at vibPos; the position stays.
void vibrato(Channel* channel) {
    int32_t amplitude = 255;
    uint8_t waveform = channel->waveControl & 3;
    if (waveform == 0) amplitude = sineAmplitude(channel->vibPos);
    if (waveform == 1) amplitude = rampAmplitude(channel->vibPos);
    int32_t depth = ((channel->vibDepth * amplitude) >> 5) & ~3;
    channel->periodOffset = channel->vibPos < 0 ? depth : -depth;
    channel->changes |= CHANGE_PITCH;
}

// Moves vibPos on by vibSpeed, wrapping within -32..31.
void advanceVibrato(Channel* channel) {
    channel->vibPos = advancePosition(channel->vibPos, channel->vibSpeed);
}

// Keeps volume + offset inside 0..64. The intro's ramp rises from the
// volume to the top, jumps to the bottom and rises back; the trackers' falls
// from the top through the volume to the bottom.
void tremoloOffset(Channel* channel, const Behaviour& behaviour) {
    int32_t amplitude = 255;
    uint8_t waveform = (channel->waveControl >> 4) & 3;
    if (waveform == 0 || waveform == 3) amplitude = sineAmplitude(channel->tremPos);
    if (waveform == 1) {
        amplitude = rampAmplitude(channel->tremPos);
        if (behaviour.trackerTremolo) amplitude = 255 - amplitude;
    }
    int32_t offset = (channel->tremDepth * amplitude) >> 6;
    if (channel->tremPos >= 0) {
        if (channel->volume + offset > 64) offset = 64 - channel->volume;
        channel->volumeOffset = offset;
    } else {
        if (channel->volume - offset < 0) offset = channel->volume;
        channel->volumeOffset = -offset;
    }
    channel->changes |= CHANGE_VOLUME;
}

void tremolo(Channel* channel, const Behaviour& behaviour) {
    tremoloOffset(channel, behaviour);
    channel->tremPos = advancePosition(channel->tremPos, channel->tremSpeed);
}

// Silences the channel during the off phase and counts the tremor cycle on.
void tremor(Channel* channel) {
    if (channel->tremorCount >= channel->tremorOn) channel->volumeOffset = -channel->volume;
    channel->tremorCount = uint8_t(channel->tremorCount + 1);
    if (channel->tremorCount >= channel->tremorOn + channel->tremorOff) channel->tremorCount = 0;
    channel->changes |= CHANGE_VOLUME;
}

// Adds the instrument's auto-vibrato to periodOffset, growing over the sweep,
// and moves its phase on by the rate.
void autoVibrato(Channel* channel, const Instrument* instrument) {
    int32_t depth = instrument->vibratoDepth * autoVibratoValue(instrument->vibratoType, channel->autoVibPhase);
    if (instrument->vibratoSweep != 0) depth = (channel->autoVibSweep * depth) / instrument->vibratoSweep;
    channel->periodOffset += depth >> 6;
    if (channel->autoVibSweep < instrument->vibratoSweep) channel->autoVibSweep += 1;
    channel->autoVibPhase += instrument->vibratoRate;
    if (channel->autoVibPhase > 255) channel->autoVibPhase -= 256;
    channel->changes |= CHANGE_PITCH;
}

}  // namespace zym::detail
