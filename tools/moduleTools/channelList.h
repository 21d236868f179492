// Channel lists on the command line: 1-based channel numbers separated by
// commas, with inclusive ranges, e.g. "1,3-5,8".
#pragma once

#include <cstdint>
#include <string>

// Channels a list may name: those the replayer plays.
constexpr int32_t LISTED_CHANNELS = 32;

// Sets bit c - 1 of *mask for every channel c in text. False with a reason
// for an empty list or item, a number outside 1..32, junk or a range that
// runs backwards.
bool parseChannelList(const std::string& text, uint32_t* mask, std::string* reason);
