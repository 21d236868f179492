// The header figures of a loaded module, as the tools print them.
#pragma once

#include <cstdint>
#include <cstdio>

struct ModuleFile;
struct Song;

// Samples owned by all instruments of the song.
int32_t countSamples(const Song* song);

// Prints one "Name: value" line per figure: title, song length, restart
// position, channels, stored and used patterns, instruments, samples,
// frequency table, speed and BPM.
void printModuleInfo(std::FILE* out, const ModuleFile& file);
