// The song's eight instruments, synthesised from the parameter records in
// instruments.cpp: kick, snare, hi-hat, bass, lead, pad, pluck and a noise
// sweep, each one 8-bit sample with its envelopes and auto-vibrato.
#pragma once

#include "tools/xmWriter/xmWriter.h"

#include <vector>

// Instrument numbers as the score writes them (hexadecimal 01..08).
enum InstrumentNumber : int {
    KICK = 1,
    SNARE,
    HIHAT,
    BASS,
    LEAD,
    PAD,
    PLUCK,
    SWEEP,
};

// All eight instruments, in instrument-number order.
std::vector<XmInstrument> buildInstruments();
