// The intro's sound, as the intro plays it: the embedded song rendered
// through the output stream's block filler from its start, looping at its
// end, 16-bit stereo at 44,100 Hz. Uses the output stream's state, so it
// cannot run beside a live stream.
#pragma once

#include <cstdint>
#include <string>

namespace zym::detail {
struct Player;
}  // namespace zym::detail

struct IntroAudio {
    zym::detail::Player* player = nullptr;  // plays the song
    const std::int16_t* block = nullptr;    // the block being handed out
    int blockLeft = 0;                      // its frames not yet handed out
};

// Loads the embedded song, starts the render and passes over its first
// `skipFrames` frames. False with a reason.
bool openIntroAudio(IntroAudio* audio, std::int64_t skipFrames, std::string* reason);

// Gives the next `count` frames into `frames` (2 * count values, left first).
void readIntroAudio(IntroAudio* audio, std::int16_t* frames, int count);

// Ends the render and releases the song.
void closeIntroAudio(IntroAudio* audio);
