#include "tools/moduleTools/moduleFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// The file layout, for the header figures the library does not tell.
#include "song/xmFormat.h"
#include "tools/moduleTools/systemReason.h"

using namespace zym::detail;

namespace {

constexpr size_t STORED_PATTERNS_OFFSET = xm::songHeaderField(offsetof(xm::SongHeader, patternCount));

// The byte at offset, or 0 past the end.
uint8_t byteAt(const uint8_t* bytes, size_t size, size_t offset) {
    return offset < size ? bytes[offset] : 0;
}

// Checks that path is a regular file that can be read and reads it whole
// into bytes; false with a reason otherwise. A fifo or device is refused
// before it is opened, so that nothing can block on it.
bool readModuleBytes(const char* path, std::vector<uint8_t>* bytes, std::string* reason) {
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
    if (status.st_size > INT32_MAX) {
        *reason = "the module is 2 GiB or larger";
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *reason = systemReason(errno);
        return false;
    }
    bytes->resize(static_cast<size_t>(status.st_size));
    bytes->resize(std::fread(bytes->data(), 1, bytes->size(), file));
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
    header.storedPatternCount = byteAt(bytes, size, STORED_PATTERNS_OFFSET) |
                                (byteAt(bytes, size, STORED_PATTERNS_OFFSET + 1) << 8);
    return header;
}

// Every failure on the way gets its own reason: the file cannot be read, it
// is not an XM module, or the reader refuses it. The file is read once, and
// the song loaded from its bytes.
bool loadModuleFile(const char* path, const zym::LoadOptions& options, ModuleFile* file, std::string* reason) {
    file->replayer.unload();
    std::vector<uint8_t> bytes;
    if (!readModuleBytes(path, &bytes, reason)) return false;
    if (!hasModuleSignature(bytes.data(), bytes.size())) {
        *reason = "not an XM module (it does not begin with \"Extended Module: \")";
        return false;
    }
    file->header = parseModuleHeader(bytes.data(), bytes.size());
    if (!file->replayer.loadMemory(bytes.data(), bytes.size(), options)) {
        *reason =
            "the module is refused (an instrument with more than 16 samples, "
            "or more memory needed than is available)";
        return false;
    }
    return true;
}
