// Opening a module file for the command-line tools: the checks that give a
// clear reason for a file that cannot be played, the one header figure the
// library does not tell (the stored pattern count), and the replayer that
// plays the song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zym/replayer.h"

// Header figures read from the file itself.
struct ModuleHeader {
    int32_t storedPatternCount;  // patterns stored in the file
};

struct ModuleFile {
    ModuleHeader header;
    zym::Replayer replayer;  // holds the song once loaded
};

// Loads the module at path as options ask. On failure gives false, leaves
// the replayer without a song and sets reason to a short phrase for the user
// (e.g. "no such file or directory", "not an XM module ...").
bool loadModuleFile(const char* path, const zym::LoadOptions& options, ModuleFile* file, std::string* reason);

// The header figures from the first bytes of a module; bytes past size count
// as zero, as the reader takes them.
ModuleHeader parseModuleHeader(const uint8_t* bytes, size_t size);

// True when the bytes begin with the 17-byte XM signature.
bool hasModuleSignature(const uint8_t* bytes, size_t size);
