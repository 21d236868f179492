// The numbers a pattern cell carries: the effect byte, the extended (E)
// sub-effects in the effect parameter's high nibble, and the volume-column
// commands in the volume byte's high nibble. Every number is named here once;
// the row pass (rowPass.cpp), the tick pass (tickPass.cpp) and the volume
// column (volumeColumn.cpp) switch over these names.
#pragma once

#include <cstdint>

namespace zym::detail {

// Effect numbers of the cell's effect byte (letters count on from 10).
constexpr uint8_t EFFECT_ARPEGGIO = 0;                 // 0xy
constexpr uint8_t EFFECT_PORTA_UP = 1;                 // 1xx
constexpr uint8_t EFFECT_PORTA_DOWN = 2;               // 2xx
constexpr uint8_t EFFECT_TONE_PORTA = 3;               // 3xx
constexpr uint8_t EFFECT_VIBRATO = 4;                  // 4xy
constexpr uint8_t EFFECT_TONE_PORTA_VOLUME_SLIDE = 5;  // 5xy
constexpr uint8_t EFFECT_VIBRATO_VOLUME_SLIDE = 6;     // 6xy
constexpr uint8_t EFFECT_TREMOLO = 7;                  // 7xy
constexpr uint8_t EFFECT_SET_PANNING = 8;              // 8xx
constexpr uint8_t EFFECT_SAMPLE_OFFSET = 9;            // 9xx
constexpr uint8_t EFFECT_VOLUME_SLIDE = 10;            // Axy
constexpr uint8_t EFFECT_POSITION_JUMP = 11;           // Bxx
constexpr uint8_t EFFECT_SET_VOLUME = 12;              // Cxx
constexpr uint8_t EFFECT_PATTERN_BREAK = 13;           // Dxy
constexpr uint8_t EFFECT_EXTENDED = 14;                // Exy, sub-effect x
constexpr uint8_t EFFECT_SPEED_TEMPO = 15;             // Fxx
constexpr uint8_t EFFECT_GLOBAL_VOLUME = 16;           // Gxx
constexpr uint8_t EFFECT_GLOBAL_VOLUME_SLIDE = 17;     // Hxy
constexpr uint8_t EFFECT_KEY_OFF = 20;                 // Kxx
constexpr uint8_t EFFECT_ENVELOPE_POSITION = 21;       // Lxx
constexpr uint8_t EFFECT_PANNING_SLIDE = 25;           // Pxy
constexpr uint8_t EFFECT_MULTI_RETRIGGER = 27;         // Rxy
constexpr uint8_t EFFECT_TREMOR = 29;                  // Txy
constexpr uint8_t EFFECT_EXTRA_FINE_PORTA = 33;        // X1y / X2y

// Extended (E) sub-effects, the parameter's high nibble.
constexpr uint8_t EXTENDED_FINE_PORTA_UP = 0x1;
constexpr uint8_t EXTENDED_FINE_PORTA_DOWN = 0x2;
constexpr uint8_t EXTENDED_VIBRATO_WAVEFORM = 0x4;
constexpr uint8_t EXTENDED_SET_FINE_TUNE = 0x5;
constexpr uint8_t EXTENDED_PATTERN_LOOP = 0x6;
constexpr uint8_t EXTENDED_TREMOLO_WAVEFORM = 0x7;
constexpr uint8_t EXTENDED_SET_PANNING = 0x8;
constexpr uint8_t EXTENDED_RETRIGGER = 0x9;
constexpr uint8_t EXTENDED_FINE_VOLUME_UP = 0xA;
constexpr uint8_t EXTENDED_FINE_VOLUME_DOWN = 0xB;
constexpr uint8_t EXTENDED_NOTE_CUT = 0xC;
constexpr uint8_t EXTENDED_NOTE_DELAY = 0xD;
constexpr uint8_t EXTENDED_PATTERN_DELAY = 0xE;

// Volume-column bytes 0x10..0x50 set the volume to byte - 0x10 (0..64).
constexpr uint8_t VOLUME_COLUMN_SET_FIRST = 0x10;
constexpr uint8_t VOLUME_COLUMN_SET_LAST = 0x50;

// Volume-column commands, the byte's high nibble; y is the low nibble.
constexpr uint8_t VOLUME_COLUMN_SLIDE_DOWN = 0x6;  // volume -y on every tick
constexpr uint8_t VOLUME_COLUMN_SLIDE_UP = 0x7;    // volume +y on every tick
constexpr uint8_t VOLUME_COLUMN_FINE_DOWN = 0x8;   // volume -y on the first tick
constexpr uint8_t VOLUME_COLUMN_FINE_UP = 0x9;     // volume +y on the first tick
constexpr uint8_t VOLUME_COLUMN_VIBRATO_SPEED = 0xA;
constexpr uint8_t VOLUME_COLUMN_VIBRATO_DEPTH = 0xB;  // and vibrato on later ticks
constexpr uint8_t VOLUME_COLUMN_SET_PANNING = 0xC;    // panning y * 16
constexpr uint8_t VOLUME_COLUMN_PANNING_LEFT = 0xD;   // panning -y on every tick
constexpr uint8_t VOLUME_COLUMN_PANNING_RIGHT = 0xE;  // panning +y on every tick
constexpr uint8_t VOLUME_COLUMN_TONE_PORTA = 0xF;     // speed y * 16

}  // namespace zym::detail
