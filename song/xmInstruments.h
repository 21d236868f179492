// Instrument reading: one instrument header with its samples.
#pragma once

namespace zym::detail {

struct ModuleStream;
struct Instrument;
struct XmReadState;

// One instrument with its samples; false when refused or out of memory.
bool readInstrument(Instrument* instrument, ModuleStream* stream, const XmReadState* state);

}  // namespace zym::detail
