// The first-tick (tick 0) work of the effect table, split over the row pass's
// files: the effect dispatch, the extended sub-effects, the song-wide effects
// and the envelope position.
#pragma once

#include <cstdint>

struct Song;
struct Channel;
struct NoteCell;
struct Instrument;
struct Sample;

// Effect numbers of the cell's effect byte.
constexpr uint8_t EFFECT_ARPEGGIO = 0;
constexpr uint8_t EFFECT_PORTA_UP = 1;
constexpr uint8_t EFFECT_PORTA_DOWN = 2;
constexpr uint8_t EFFECT_TONE_PORTA = 3;
constexpr uint8_t EFFECT_VIBRATO = 4;
constexpr uint8_t EFFECT_TONE_PORTA_VOLUME_SLIDE = 5;
constexpr uint8_t EFFECT_VIBRATO_VOLUME_SLIDE = 6;
constexpr uint8_t EFFECT_TREMOLO = 7;
constexpr uint8_t EFFECT_SET_PANNING = 8;
constexpr uint8_t EFFECT_SAMPLE_OFFSET = 9;
constexpr uint8_t EFFECT_VOLUME_SLIDE = 10;
constexpr uint8_t EFFECT_POSITION_JUMP = 11;
constexpr uint8_t EFFECT_SET_VOLUME = 12;
constexpr uint8_t EFFECT_PATTERN_BREAK = 13;
constexpr uint8_t EFFECT_EXTENDED = 14;
constexpr uint8_t EFFECT_SPEED_TEMPO = 15;
constexpr uint8_t EFFECT_GLOBAL_VOLUME = 16;
constexpr uint8_t EFFECT_GLOBAL_VOLUME_SLIDE = 17;
constexpr uint8_t EFFECT_KEY_OFF = 20;
constexpr uint8_t EFFECT_ENVELOPE_POSITION = 21;
constexpr uint8_t EFFECT_PANNING_SLIDE = 25;
constexpr uint8_t EFFECT_MULTI_RETRIGGER = 27;
constexpr uint8_t EFFECT_TREMOR = 29;
constexpr uint8_t EFFECT_EXTRA_FINE_PORTA = 33;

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

// What one channel's tick-0 effect work sees: the song, the channel, its
// cell, the looked-up instrument and sample, the period, volume and panning
// the channel had before this row (put back by a note delay), and the row's
// flag that a position jump has been seen in an earlier channel.
struct RowContext {
    Song* song;
    Channel* channel;
    const NoteCell* cell;
    Instrument* instrument;
    Sample* sample;
    int32_t periodBefore;
    int32_t volumeBefore;
    int32_t panningBefore;
    bool* jumpSeen;
};

// Tick-0 work of the cell's effect; numbers without a meaning do nothing.
void rowEffect(RowContext* row);

// Tick-0 work of an extended (E) sub-effect.
void extendedRowEffect(RowContext* row);

// B: jump to row 0 of order position parameter (order 0 when it is not played).
void positionJump(RowContext* row);

// D: break to row 10 x + y (0 above 63) of the next order position.
void patternBreak(RowContext* row);

// F: speed below 32, tempo from 32 on.
void setSpeedOrTempo(RowContext* row);

// G: global volume, at most 64.
void setGlobalVolume(RowContext* row);

// L: moves a running volume envelope to tick position `position`.
void setEnvelopePosition(Channel* channel, const Instrument* instrument, uint8_t position);
