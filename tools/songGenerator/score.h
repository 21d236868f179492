// Reads the song's score: a header file (name, speed, tempo, restart, the
// pattern files and the order list) and pattern files with one pattern per
// block in tracker notation. See score/song.txt for the notation.
#pragma once

#include "tools/xmWriter/xmWriter.h"

#include <string>
#include <string_view>
#include <vector>

struct Score {
    std::string name;
    uint16_t channelCount = 4;
    uint16_t speed = 6;
    uint16_t bpm = 125;
    uint16_t restart = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;  // indexed by pattern number
};

// Parses one cell such as "C#4 05 30 4A2" into its stored bytes; false with
// a message in error when a field is malformed.
bool parseCell(std::string_view text, XmCell& cell, std::string& error);

// Parses the blocks of one pattern file into score.patterns (growing it as
// numbers demand); file is used in error messages as "file:line: ...".
bool parsePatternText(std::string_view text, const std::string& file, Score& score, std::string& error);

// Parses the header text; the pattern files it names are collected in files.
bool parseHeaderText(std::string_view text, const std::string& file, Score& score, std::vector<std::string>& files,
                     std::string& error);

// Reads song.txt and the pattern files it names from directory and checks
// that every pattern from 0 up to the highest number is defined and that the
// order list names only defined patterns.
bool readScore(const std::string& directory, Score& score, std::string& error);
