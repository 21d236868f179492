// Per-track sequencer state and the pending-change bits that hand a tick's
// work to voice control.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Voice;
struct Instrument;

// Pending-change bits in Channel::changes.
constexpr uint8_t CHANGE_PITCH = 1;
constexpr uint8_t CHANGE_VOLUME = 2;
constexpr uint8_t CHANGE_PANNING = 4;
constexpr uint8_t CHANGE_TRIGGER = 8;
constexpr uint8_t CHANGE_REWIND = 32;

// Fields in record order.
struct Channel {
    uint8_t noteIndex;  // cell note - 1; selects the sample through sampleMap
    uint8_t changes;    // CHANGE_* bits
    Voice* voice;       // voice i or voice i + 32
    int32_t period;
    int32_t volume;
    int32_t panning;
    int32_t volumeOffset;  // tremolo / tremor offset of this tick
    int32_t periodOffset;  // arpeggio / vibrato / auto-vibrato offset of this tick
    int32_t volEnvTick;
    int32_t volEnvPoint;
    int32_t volEnvValue;  // 16.16
    int32_t volEnvOut;    // 0..64
    int32_t volEnvStep;   // 16.16 per tick
    uint8_t volEnvDone;
    int32_t panEnvTick;
    int32_t panEnvPoint;
    int32_t panEnvValue;
    int32_t panEnvOut;  // 0..64, 32 centre
    int32_t panEnvStep;
    uint8_t panEnvDone;
    int32_t fadeVolume;    // 65536 down to 0
    int32_t autoVibPhase;  // 0..255
    int32_t autoVibSweep;
    uint8_t keyOff;
    uint8_t instrumentIndex;  // cell instrument - 1
    uint8_t realNote;         // note - 1 + relativeNote, modulo 256
    int32_t notePeriod;
    uint8_t lastEffect;
    int32_t sampleOffset;  // effect 9 memory, units of 256 frames
    uint8_t portaDownSpeed;
    uint8_t portaUpSpeed;
    uint8_t extraFineDown;
    uint8_t extraFineUp;
    uint8_t volumeSlide;  // shared by A, 5 and 6
    uint8_t panningSlide;
    uint8_t retrigVolume;
    uint8_t retrigInterval;
    int32_t portaTarget;
    uint8_t portaSpeed;  // shared with the volume column's portamento
    int8_t vibPos;       // -32..31
    uint8_t vibSpeed;
    uint8_t vibDepth;
    int8_t tremPos;  // -32..31
    uint8_t tremSpeed;
    uint8_t tremDepth;
    uint8_t tremorCount;
    uint8_t tremorOn;
    uint8_t tremorOff;
    int32_t loopRow;
    int32_t loopCount;
    uint8_t waveControl;      // low nibble vibrato waveform, high nibble tremolo
    uint8_t fineVolumeSlide;  // shared by EAy and EBy
    uint8_t finePortaUp;
    uint8_t finePortaDown;
};

constexpr int CHANNEL_COUNT = 32;

// The all-zero instrument used for a channel whose instrument does not exist.
extern Instrument emptyInstrument;

}  // namespace zym::detail
