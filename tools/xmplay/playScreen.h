// What xmplay shows: the keys once, then for each module its title and
// counts, then one live line with the order position, row, the time heard
// beside the song's length, and whether playback is paused.
#pragma once

#include <cstdint>
#include <string>

struct HeardBlock;
struct ModuleFile;

// Prints the keys the player listens to.
void showKeys(bool loop);

// Prints the module's place in the list (when there are several), its
// title and its channel, pattern and instrument counts.
void showModule(const ModuleFile& file, const std::string& path, int32_t index, int32_t count);

// The song's length for the live line: "m:ss.t", or ">m:ss.t" when the song
// did not end within the bound it was measured to.
std::string songLengthText(int64_t frames, int32_t rate, bool cut);

// Redraws the live line in place.
void showHeard(const HeardBlock& heard, int32_t songLength, const std::string& length, bool paused);

// Ends the live line.
void endHeardLine();
