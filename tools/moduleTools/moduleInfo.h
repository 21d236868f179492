// The figures and names of a loaded module and its playing time, as the
// tools print them: aligned "Name: value" lines for people, or one JSON
// object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ModuleFile;

// How long the song plays as the tools would play it.
struct PlayedLength {
    int64_t frames;
    int32_t rate;    // frames per second
    int32_t passes;  // passes asked for; 0 when a time was asked instead
    bool cut;        // true when the bound on the length ended it first
};

// "m:ss.t" for a number of frames at rate frames per second.
std::string formatPlayTime(int64_t frames, int32_t rate);

// Prints one "Name: value" line per figure: title, tracker, song length,
// playing time, restart position, channels, stored and used patterns,
// instruments, samples, frequency table, speed and BPM; then a line per
// instrument with its name and its samples' names.
void printModuleInfo(std::FILE* out, const ModuleFile& file, const PlayedLength& length);

// Prints the same figures and names as one JSON object on one line, with the
// file's path.
void printModuleJson(std::FILE* out, const ModuleFile& file, const PlayedLength& length, const std::string& path);
