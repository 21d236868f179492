// What xmplay shows: the module's title and counts, then one live line with
// the order position, row and time of what is being heard.
#pragma once

#include <cstdint>

struct ModuleFile;
struct BlockInfo;

// Prints the title, the channel, pattern and instrument counts and the keys.
void showModule(const ModuleFile& file, bool loop);

// Redraws the live line in place.
void showHeard(const BlockInfo& info, int32_t songLength);

// Ends the live line.
void endHeardLine();
