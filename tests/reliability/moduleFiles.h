// The module files the reliability tests replay: the shared corpus of real
// modules and the regression files kept from fuzzing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "song/song.h"
#include "song/xmReader.h"

namespace fs = std::filesystem;

// The regular files of directory, sorted, without notes (.md); empty when the
// directory is absent.
std::vector<fs::path> moduleFilesIn(const fs::path& directory);

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> fileBytes(const fs::path& path);

// A gtest name made of the file name: every character but letters and digits
// becomes an underscore.
std::string testNameOf(const fs::path& path);

// Loads bytes through the memory source; null when refused.
Song* loadBytes(const std::vector<uint8_t>& bytes);
