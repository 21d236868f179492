/*
 * Turns a directory's song.txt and the pattern files it names into one Score. The header is parsed
 * first, because its channel count sizes each pattern's cell array and its file list decides what
 * is read next. Both kinds of file go through the same steps: strip the comment, trim, then
 * dispatch on the first word. Parsing stops at the first error; inner functions write the bare
 * message and their callers put channel, file and line in front. Checks that need the whole song,
 * such as gaps in the pattern numbers, wait until the last file is read.
 */
#include "tools/songGenerator/score.h"

#include <cctype>
#include <fstream>
#include <sstream>

using namespace zym::detail;

namespace {

// Fixed length of a pattern: rows are numbered 0 to 63, and rows a file leaves out stay empty.
constexpr int ROWS_PER_PATTERN = 64;
// One above the highest note parseNote computes, B-7 = 96.
constexpr uint8_t KEY_OFF_NOTE = 97;

// The text without leading and trailing blanks.
std::string_view trim(std::string_view text) {
    // The carriage return counts as a blank because files are read in binary and getline removes
    // only the newline.
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Drops a comment that starts with '#' (a '#' right after a note letter is
// a sharp, so only a '#' at the start or after a blank opens a comment).
std::string_view stripComment(std::string_view line) {
    // "F#2" stays whole since its '#' follows a letter, while "... # fill" is cut before the '#'.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The blank-separated words of text.
std::vector<std::string_view> splitWords(std::string_view text) {
    // The words are views into text, so they are valid only while the caller's line lives.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// The value of one hex digit, or -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hex digits, or -1.
int hexByte(std::string_view text) {
    if (text.size() != 2 || hexDigit(text[0]) < 0 || hexDigit(text[1]) < 0) {
        return -1;
    }
    return hexDigit(text[0]) * 16 + hexDigit(text[1]);
}

// A decimal number of up to five digits.
bool parseDecimal(std::string_view text, int& value) {
    // Five digits keep the value at 99999 or less, so the int cannot overflow; callers check their
    // own range.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

// "C-4", "F#2": note 1..96; "===": key-off; "...": none.
bool parseNote(std::string_view text, uint8_t& note) {
    if (text == "...") {
        note = 0;
        return true;
    }
    if (text == "===") {
        note = KEY_OFF_NOTE;
        return true;
    }
    // Indexed from A, but an octave starts at C, so A and B hold its top semitones, 9 and 11.
    static const int semitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (text.size() != 3 || text[0] < 'A' || text[0] > 'G' || (text[1] != '-' && text[1] != '#') ||
        text[2] < '0' || text[2] > '7') {
        return false;
    }
    int semitone = semitoneOfLetter[text[0] - 'A'] + (text[1] == '#' ? 1 : 0);
    // E# and B# are refused: they would be second spellings of F and of the next octave's C.
    if (text[1] == '#' && (text[0] == 'E' || text[0] == 'B')) {
        return false;
    }
    // Adding 1 keeps 0 free for "no note": C-4 is 4 * 12 + 0 + 1 = 49 and F#2 is 2 * 12 + 6 + 1 =
    // 31.
    note = static_cast<uint8_t>((text[2] - '0') * 12 + semitone + 1);
    return true;
}

// ".." none; "00".."40" set volume; a sign or letter and one hex digit for
// the other volume-column commands.
bool parseVolume(std::string_view text, uint8_t& volume) {
    if (text == "..") {
        volume = 0;
        return true;
    }
    int byte = hexByte(text);
    if (byte >= 0) {
        if (byte > 0x40) {
            return false;
        }
        // The offset keeps volume zero apart from an empty column: "00" is stored as 0x10 and "40"
        // as 0x50.
        volume = static_cast<uint8_t>(0x10 + byte);
        return true;
    }
    // The position in this string gives the high digit: "v5" finds index 5 and becomes 0xB5. No
    // command character may be a hex digit, or hexByte above could take the text for a volume.
    static const std::string_view commands = "-+<>svplrm";  // 0x6y .. 0xFy
    size_t command = text.size() == 2 ? commands.find(text[0]) : std::string_view::npos;
    if (command == std::string_view::npos || hexDigit(text[1]) < 0) {
        return false;
    }
    volume = static_cast<uint8_t>((0x6 + static_cast<int>(command)) * 16 + hexDigit(text[1]));
    return true;
}

// "..." none; otherwise an effect letter 0-9, A-Z and two hex digits.
bool parseEffect(std::string_view text, uint8_t& effect, uint8_t& parameter) {
    if (text == "...") {
        effect = 0;
        parameter = 0;
        return true;
    }
    // "4A2" gives effect 4 with parameter 0xA2. "000" ends up as the same two zeros as "...".
    int byte = text.size() == 3 ? hexByte(text.substr(1)) : -1;
    if (byte < 0) {
        return false;
    }
    char c = text[0];
    if (c >= '0' && c <= '9') {
        effect = static_cast<uint8_t>(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
        effect = static_cast<uint8_t>(c - 'A' + 10);
    } else {
        return false;
    }
    parameter = static_cast<uint8_t>(byte);
    return true;
}

// The "file:line: " prefix of an error message.
std::string where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// One row line "RR | cell | cell ..." into the pattern; rows must rise.
bool parseRow(std::string_view line, int& lastRow, uint16_t channelCount, XmPattern& pattern, std::string& error) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Splits at each bar; the text after the last one is added below, so fields[0] exists even in
    // a line without bars. A bar at the end of the line adds one more, blank cell.
    for (size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', start)) {
        fields.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    fields.push_back(line.substr(start));
    int row = 0;
    if (!parseDecimal(trim(fields[0]), row) || row >= ROWS_PER_PATTERN) {
        error = "bad row number '" + std::string(trim(fields[0])) + "'";
        return false;
    }
    // Rows may skip numbers but not repeat or go back. lastRow is -1 at the start of a block,
    // which lets row 0 through.
    if (row <= lastRow) {
        error = "row " + std::to_string(row) + " does not follow row " + std::to_string(lastRow);
        return false;
    }
    // Fewer cells than channels are fine: the remaining channels keep the empty cells set by
    // beginPattern.
    if (fields.size() - 1 > channelCount) {
        error = "more cells than channels";
        return false;
    }
    lastRow = row;
    for (size_t channel = 0; channel + 1 < fields.size(); ++channel) {
        // Cells lie row after row: with 4 channels, row 2 and channel index 1 give 2 * 4 + 1 = 9.
        // The row and cell-count checks above keep the index inside the array.
        XmCell& cell = pattern.cells[static_cast<size_t>(row * channelCount) + channel];
        if (!parseCell(fields[channel + 1], cell, error)) {
            error = "channel " + std::to_string(channel + 1) + ": " + error;
            return false;
        }
    }
    return true;
}

// The whole file as text; false when it cannot be read.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return true;
}

}  // namespace

bool parseCell(std::string_view text, XmCell& cell, std::string& error) {
    // Cleared first, so blank text between two bars yields an empty cell.
    cell = XmCell{};
    std::vector<std::string_view> words = splitWords(trim(text));
    if (words.empty()) {
        return true;
    }
    if (words.size() != 4) {
        error = "a cell is note, instrument, volume and effect: '" + std::string(trim(text)) + "'";
        return false;
    }
    // Kept as an int until all fields pass, because hexByte reports bad text as -1, which a byte
    // could not show. The number is hexadecimal, so the limit of 128 is written "80".
    int instrument = words[1] == ".." ? 0 : hexByte(words[1]);
    if (!parseNote(words[0], cell.note)) {
        error = "bad note '" + std::string(words[0]) + "'";
    } else if (instrument < 0 || instrument > 128) {
        error = "bad instrument '" + std::string(words[1]) + "'";
    } else if (!parseVolume(words[2], cell.volumeColumn)) {
        error = "bad volume '" + std::string(words[2]) + "'";
    } else if (!parseEffect(words[3], cell.effect, cell.parameter)) {
        error = "bad effect '" + std::string(words[3]) + "'";
    } else {
        cell.instrument = static_cast<uint8_t>(instrument);
        return true;
    }
    return false;
}

namespace {

// Opens the block "pattern NN ..." as the pattern being read.
bool beginPattern(const std::vector<std::string_view>& words, Score& score, XmPattern*& pattern,
                  std::string& error) {
    int number = 0;
    if (pattern != nullptr) {
        error = "pattern without end";
        return false;
    }
    // Words after the number are ignored, so a block can carry a title. The limit of 255 matches
    // the order list, whose entries are single bytes.
    if (words.size() < 2 || !parseDecimal(words[1], number) || number > 255) {
        error = "bad pattern number";
        return false;
    }
    // Numbers may come in any order; those skipped get patterns without cells, which readScore
    // later reports as missing. Resizing can move the patterns, so the pointer is taken
    // afterwards, and no block is open at this point to hold an older one.
    if (score.patterns.size() <= static_cast<size_t>(number)) {
        score.patterns.resize(static_cast<size_t>(number) + 1);
    }
    pattern = &score.patterns[static_cast<size_t>(number)];
    // Having cells is what marks a pattern as defined, also when the earlier block came from
    // another file.
    if (!pattern->cells.empty()) {
        error = "pattern " + std::to_string(number) + " defined twice";
        return false;
    }
    pattern->rowCount = ROWS_PER_PATTERN;
    pattern->cells.assign(ROWS_PER_PATTERN * score.channelCount, XmCell{});
    return true;
}

// One non-empty line of a pattern file: a block's start or end, or a row.
bool parsePatternLine(std::string_view line, Score& score, XmPattern*& pattern, int& lastRow, std::string& error) {
    // The caller passes only non-empty trimmed lines, so words[0] exists.
    std::vector<std::string_view> words = splitWords(line);
    if (words[0] == "pattern") {
        lastRow = -1;
        return beginPattern(words, score, pattern, error);
    }
    if (words[0] == "end") {
        // The empty message doubles as the success result.
        error = pattern == nullptr ? "end without pattern" : "";
        pattern = nullptr;
        return error.empty();
    }
    if (pattern == nullptr) {
        error = "row outside a pattern";
        return false;
    }
    return parseRow(line, lastRow, score.channelCount, *pattern, error);
}

}  // namespace

bool parsePatternText(std::string_view text, const std::string& file, Score& score, std::string& error) {
    // Null means outside a block. It starts null for each file, so a block cannot run on into the
    // next one.
    XmPattern* pattern = nullptr;
    int lastRow = -1;
    int lineNumber = 0;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        // Blank and comment lines count too, so that messages give the line's true place in the
        // file.
        ++lineNumber;
        std::string_view line = trim(stripComment(raw));
        if (!line.empty() && !parsePatternLine(line, score, pattern, lastRow, error)) {
            error = where(file, lineNumber) + error;
            return false;
        }
    }
    if (pattern != nullptr) {
        error = file + ": the last pattern has no end";
        return false;
    }
    return true;
}

namespace {

// One "key value..." line of the header into the score.
bool parseHeaderLine(std::string_view line, Score& score, std::vector<std::string>& files, std::string& error) {
    std::vector<std::string_view> words = splitWords(line);
    std::string_view key = words[0];
    int value = 0;
    // True only for a key with exactly one value that fits 16 bits, which makes the casts below
    // lossless; five digits alone could reach 99999.
    bool numeric = words.size() == 2 && parseDecimal(words[1], value) && value <= 0xFFFF;
    if (key == "name" && words.size() >= 2) {
        // Cut from the line rather than joined from words, so blanks inside the name survive.
        score.name = std::string(trim(line.substr(4)));
    } else if (key == "patterns") {
        for (size_t i = 1; i < words.size(); ++i) files.emplace_back(words[i]);
    } else if (key == "order") {
        for (size_t i = 1; i < words.size(); ++i) {
            if (!parseDecimal(words[i], value) || value > 255) {
                error = "bad order entry '" + std::string(words[i]) + "'";
                return false;
            }
            // Repeated order lines append to the list. Whether the pattern exists is checked in
            // readScore, as no pattern has been read yet.
            score.orders.push_back(static_cast<uint8_t>(value));
        }
    } else if (numeric && key == "channels" && value >= 1 && value <= 32) {
        score.channelCount = static_cast<uint16_t>(value);
    } else if (numeric && (key == "speed" || key == "bpm" || key == "restart")) {
        uint16_t& field = key == "speed" ? score.speed : (key == "bpm" ? score.bpm : score.restart);
        field = static_cast<uint16_t>(value);
    } else {
        // Reached by unknown keys and also by known ones whose value is missing, malformed or out
        // of range.
        error = "cannot read '" + std::string(line) + "'";
        return false;
    }
    return true;
}

}  // namespace

bool parseHeaderText(std::string_view text, const std::string& file, Score& score, std::vector<std::string>& files,
                     std::string& error) {
    int lineNumber = 0;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        ++lineNumber;
        std::string_view line = trim(stripComment(raw));
        if (!line.empty() && !parseHeaderLine(line, score, files, error)) {
            error = where(file, lineNumber) + error;
            return false;
        }
    }
    return true;
}

bool readScore(const std::string& directory, Score& score, std::string& error) {
    std::string text;
    std::vector<std::string> files;
    if (!readFile(directory + "/song.txt", text)) {
        error = directory + "/song.txt: cannot read";
        return false;
    }
    if (!parseHeaderText(text, "song.txt", score, files, error)) {
        return false;
    }
    for (const std::string& file : files) {
        if (!readFile(directory + "/" + file, text)) {
            error = directory + "/" + file + ": cannot read";
            return false;
        }
        if (!parsePatternText(text, file, score, error)) {
            return false;
        }
    }
    // Finds the gaps left by resizing: with only patterns 0 and 2 defined, pattern 1 has no cells.
    for (size_t i = 0; i < score.patterns.size(); ++i) {
        if (score.patterns[i].cells.empty()) {
            error = "pattern " + std::to_string(i) + " is missing";
            return false;
        }
    }
    // restart is an index into the order list, not a pattern number, so with 8 entries it may be 0
    // to 7.
    if (score.orders.empty() || score.orders.size() > 256 || score.restart >= score.orders.size()) {
        error = "the order list needs 1 to 256 entries and a restart inside it";
        return false;
    }
    // With the gaps ruled out above, comparing with the size is enough to prove that the pattern
    // is defined.
    for (uint8_t order : score.orders) {
        if (order >= score.patterns.size()) {
            error = "the order list names pattern " + std::to_string(order) + ", which is missing";
            return false;
        }
    }
    return true;
}
