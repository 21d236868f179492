// The intro's sound, as the intro plays it: the embedded song from its start
// with the intro's playback profile, looping at its end, 16-bit stereo at
// 44,100 Hz, from a replayer of its own.
#pragma once

#include <cstdint>
#include <string>

#include "zym/replayer.h"

struct IntroAudio {
    zym::Replayer replayer;
};

// Loads the embedded song and passes over its first `skipFrames` frames.
// False with a reason.
bool openIntroAudio(IntroAudio* audio, std::int64_t skipFrames, std::string* reason);

// Gives the next `count` frames into `frames` (2 * count values, left first).
void readIntroAudio(IntroAudio* audio, std::int16_t* frames, int count);

// Releases the song.
void closeIntroAudio(IntroAudio* audio);
