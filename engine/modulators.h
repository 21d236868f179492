// Tone portamento and the waveform modulators: vibrato, tremolo, tremor and
// the instrument's auto-vibrato.
#pragma once

namespace zym::detail {

struct Channel;
struct Instrument;

// Moves period by 4 * portaSpeed towards portaTarget, stopping on it.
void tonePortamento(Channel* channel);

// Sets periodOffset from the vibrato waveform at vibPos; the position stays.
void vibrato(Channel* channel);

// Moves vibPos on by vibSpeed, wrapping within -32..31.
void advanceVibrato(Channel* channel);

// Sets volumeOffset from the tremolo waveform, inside 0..64 with the volume,
// and moves tremPos on by tremSpeed.
void tremolo(Channel* channel);

// Silences the channel during the off phase and counts the tremor cycle on.
void tremor(Channel* channel);

// Adds the instrument's auto-vibrato to periodOffset and moves its phase on.
void autoVibrato(Channel* channel, const Instrument* instrument);

}  // namespace zym::detail
