// One module on the sound device: from its start until the end of the song
// (unless it loops), a key or a stop signal, with the keys that pause it and
// move between its order positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zym/replayer.h"

struct ModuleFile;
struct RingPlayer;

struct PlayOptions {
    std::vector<std::string> inputs;
    bool loop = false;
    int32_t rate = 44100;
    zym::Profile profile = zym::Profile::tracker;
    zym::Interpolation interpolation = zym::Interpolation::linear;
};

// How playing a module ended.
enum class PlayEnd { songEnded, nextModule, previousModule, quit };

// Plays the loaded module on the device's ring.
PlayEnd playModule(ModuleFile* module, const PlayOptions& options, RingPlayer* ring);
