// Opening a module file for the command-line tools: the checks that give a
// clear reason for a file that cannot be played, the header fields that the
// song does not keep (the title and the stored pattern count), and the song.
#pragma once

#include <cstdint>
#include <string>

namespace zym::detail {
struct Player;
struct Song;
}  // namespace zym::detail

// Header fields read from the file itself.
struct ModuleHeader {
    std::string title;           // the 20-byte module name, made printable
    int32_t storedPatternCount;  // patterns stored in the file
};

struct ModuleFile {
    zym::detail::Song* song;  // null until loaded
    ModuleHeader header;
    // The player of the song, whose module source stays installed over path.
    zym::detail::Player* player;
    std::string path;
};

// Loads the module at path through the file source. On failure gives false,
// leaves file->song null and sets reason to a short phrase for the user
// (e.g. "no such file or directory", "not an XM module ...").
bool loadModuleFile(const char* path, ModuleFile* file, std::string* reason);

// Releases the song and the player of a loaded module file; safe on one that
// failed to load.
void releaseModuleFile(ModuleFile* file);

// The header fields from the first bytes of a module; bytes past size count
// as zero, as the reader takes them.
ModuleHeader parseModuleHeader(const uint8_t* bytes, size_t size);

// True when the bytes begin with the 17-byte XM signature.
bool hasModuleSignature(const uint8_t* bytes, size_t size);
