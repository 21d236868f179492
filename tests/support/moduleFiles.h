// Module files for the tests: listing the shared corpus of real modules or the
// regression files kept from fuzzing, reading them, and loading their bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

using namespace zym::detail;

// The regular files of directory, sorted, without notes (.md); empty when the
// directory is absent.
std::vector<std::filesystem::path> moduleFilesIn(const std::filesystem::path& directory);

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path);

// A gtest name made of the file name: every character but letters and digits
// becomes an underscore.
std::string testNameOf(const std::filesystem::path& path);

// Loads bytes through the memory source; null when refused.
Song* loadBytes(const std::vector<uint8_t>& bytes);

// Owns a song that the reader made; released with freeSong.
struct SongFree {
    void operator()(Song* song) const { freeSong(song); }
};
using LoadedSong = std::unique_ptr<Song, SongFree>;
