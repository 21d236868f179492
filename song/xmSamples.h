// Sample reading: sample headers and sample data.
#pragma once

namespace zym::detail {

struct ModuleStream;
struct Sample;
struct XmReadState;

// The fields of one sample header.
void readSampleHeader(Sample* sample, ModuleStream* stream);
// One sample's data, decoded to 16-bit frames; false when out of memory.
// *complete is set false when the module ends before all of it.
bool readSampleData(Sample* sample, ModuleStream* stream, const XmReadState* state, bool* complete);

}  // namespace zym::detail
