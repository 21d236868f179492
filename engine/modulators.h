// Tone portamento and the waveform modulators: vibrato, tremolo, tremor and
// the instrument's auto-vibrato.
#pragma once

namespace zym::detail {

struct Behaviour;
struct Channel;
struct Instrument;

// Moves period by 4 * portaSpeed towards portaTarget, stopping on it.
void tonePortamento(Channel* channel);

// Sets periodOffset from the vibrato waveform at vibPos; the position stays.
void vibrato(Channel* channel);

// Moves vibPos on by vibSpeed, wrapping within -32..31.
void advanceVibrato(Channel* channel);

// Sets volumeOffset from the tremolo waveform at tremPos, inside 0..64 with
// the volume; the position stays. Under the tracker tremolo the ramp falls.
void tremoloOffset(Channel* channel, const Behaviour& behaviour);

// tremoloOffset, then moves tremPos on by tremSpeed.
void tremolo(Channel* channel, const Behaviour& behaviour);

// Silences the channel during the off phase and counts the tremor cycle on.
void tremor(Channel* channel);

// Adds the instrument's auto-vibrato to periodOffset and moves its phase on.
void autoVibrato(Channel* channel, const Instrument* instrument);

}  // namespace zym::detail
