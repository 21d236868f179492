/*
 * Turns files on disk into test input: moduleFilesIn picks the paths, testNameOf makes names from
 * them, and fileBytes feeds loadBytes, whose result the caller must free, for instance through
 * LoadedSong.
 */
#include "tests/support/moduleFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "song/memorySource.h"

using namespace zym::detail;

namespace fs = std::filesystem;

std::vector<fs::path> moduleFilesIn(const fs::path& directory) {
    std::vector<fs::path> files;
    if (!fs::is_directory(directory)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string testNameOf(const fs::path& path) {
    std::string name = path.filename().string();
    for (char& c : name) {
        // "a-b.xm" becomes "a_b_xm". The cast matters because isalnum is undefined for negative
        // char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

Song* loadBytes(const std::vector<uint8_t>& bytes) {
    const ModuleSource source = memorySourceOver(bytes.data(), static_cast<int32_t>(bytes.size()));
    return createSong(&source);
}
