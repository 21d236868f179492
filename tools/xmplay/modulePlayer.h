// One module on the sound device: from its start until the end of the song
// (unless it loops), a key or a stop signal, with the keys that pause it and
// move between its order positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModuleFile;

struct PlayOptions {
    std::vector<std::string> inputs;
    bool loop = false;
    int32_t rate = 44100;
};

// How playing a module ended.
enum class PlayEnd { songEnded, nextModule, previousModule, quit, deviceFailed };

// Plays the loaded module. On deviceFailed, failure says why.
PlayEnd playModule(ModuleFile* module, const PlayOptions& options, std::string* failure);
