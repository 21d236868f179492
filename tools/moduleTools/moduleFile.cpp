#include "tools/moduleTools/moduleFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/player.h"
#include "song/fileSource.h"
#include "song/moduleSource.h"
#include "song/songRelease.h"
#include "song/xmFormat.h"
#include "song/xmReader.h"
#include "tools/moduleTools/systemReason.h"

using namespace zym::detail;

namespace {

constexpr size_t TITLE_OFFSET = offsetof(xm::FileIntro, name);
constexpr size_t TITLE_LENGTH = sizeof(xm::FileIntro::name);
constexpr size_t STORED_PATTERNS_OFFSET = xm::songHeaderField(offsetof(xm::SongHeader, patternCount));
// The header up to the order table: every figure read here lies in it.
constexpr size_t HEADER_BYTES = xm::songHeaderField(offsetof(xm::SongHeader, orderTable));

// The byte at offset, or 0 past the end.
uint8_t byteAt(const uint8_t* bytes, size_t size, size_t offset) {
    return offset < size ? bytes[offset] : 0;
}

// The module name without trailing blanks; other bytes outside printable
// ASCII become '?', so the title can never upset a terminal.
std::string printableTitle(const uint8_t* bytes, size_t size) {
    std::string title;
    for (size_t i = 0; i < TITLE_LENGTH; ++i) {
        uint8_t c = byteAt(bytes, size, TITLE_OFFSET + i);
        title += (c >= 32 && c < 127) ? static_cast<char>(c) : (c == 0 ? ' ' : '?');
    }
    size_t end = title.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : title.substr(0, end + 1);
}

// Checks that path is a regular file that can be read and reads its first
// bytes into header; false with a reason otherwise. A fifo or device is
// refused before it is opened, so that nothing can block on it.
bool readHeaderBytes(const char* path, uint8_t* header, size_t* size, std::string* reason) {
    struct stat status;
    if (stat(path, &status) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *reason = "is a directory";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = "not a regular file";
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *reason = systemReason(errno);
        return false;
    }
    *size = std::fread(header, 1, HEADER_BYTES, file);
    bool failed = std::ferror(file) != 0;
    int error = errno;
    std::fclose(file);
    if (failed) *reason = systemReason(error);
    return !failed;
}

}  // namespace

bool hasModuleSignature(const uint8_t* bytes, size_t size) {
    return size >= xm::SIGNATURE_LENGTH && std::memcmp(bytes, xm::SIGNATURE, xm::SIGNATURE_LENGTH) == 0;
}

ModuleHeader parseModuleHeader(const uint8_t* bytes, size_t size) {
    ModuleHeader header;
    header.title = printableTitle(bytes, size);
    header.storedPatternCount = byteAt(bytes, size, STORED_PATTERNS_OFFSET) |
                                (byteAt(bytes, size, STORED_PATTERNS_OFFSET + 1) << 8);
    return header;
}

// Every failure on the way gets its own reason: the file cannot be read, it
// is not an XM module, or the reader refuses it.
bool loadModuleFile(const char* path, ModuleFile* file, std::string* reason) {
    file->song = nullptr;
    file->player = nullptr;
    uint8_t bytes[HEADER_BYTES] = {};
    size_t size = 0;
    if (!readHeaderBytes(path, bytes, &size, reason)) return false;
    if (!hasModuleSignature(bytes, size)) {
        *reason = "not an XM module (it does not begin with \"Extended Module: \")";
        return false;
    }
    file->header = parseModuleHeader(bytes, size);
    file->path = path;
    file->player = new Player;
    if (!installFileSource(&file->player->source, file->path.c_str())) {
        releaseModuleFile(file);
        *reason = "cannot be read (unreadable, or 2 GiB or larger)";
        return false;
    }
    // The source stays installed: the output stream refuses to start without one.
    file->song = createSong(&file->player->source);
    file->player->song = file->song;
    if (file->song == nullptr) {
        releaseModuleFile(file);
        *reason =
            "the module is refused (an instrument with more than 16 samples, "
            "or more memory needed than is available)";
        return false;
    }
    return true;
}

void releaseModuleFile(ModuleFile* file) {
    if (file->song != nullptr) freeSong(file->song);
    file->song = nullptr;
    delete file->player;
    file->player = nullptr;
}
