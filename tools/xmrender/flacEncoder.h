// libsndfile, opened at run time for FLAC only: WAV is written by xmrender
// itself, so a render to WAV or to standard output never loads the library
// and its codec libraries (a few milliseconds of start-up for a short song).
#pragma once

#include <sndfile.h>

#include <string>

struct FlacEncoder {
    decltype(&sf_open_virtual) openVirtual = nullptr;
    decltype(&sf_writef_short) writeFrames = nullptr;
    decltype(&sf_writef_int) writeWideFrames = nullptr;  // 32-bit values, for 24-bit samples
    decltype(&sf_close) close = nullptr;
};

// The library's entry points, loaded on the first call; nullptr with a
// reason when it cannot be loaded.
const FlacEncoder* flacEncoder(std::string* reason);
