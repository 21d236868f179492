// Pattern reading: the table of patterns the order list needs, the stored
// patterns with their packed cells, and empty stand-ins for missing ones.
#include "song/xmPatterns.h"

#include <algorithm>

#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songMemory.h"
#include "song/xmFormat.h"
#include "song/xmLimits.h"
#include "song/xmReadState.h"
#include "song/xmStreamValues.h"

namespace zym::detail {

namespace {

constexpr int32_t MISSING_PATTERN_ROWS = 64;
constexpr uint8_t KEY_OFF = 255;
constexpr uint8_t MAX_INSTRUMENT = 128;

// Decodes one packed cell; false when the module ended inside it.
bool decodeCell(NoteCell* cell, ModuleStream* stream) {
    uint8_t fields[xm::CELL_FIELDS] = {};
    uint8_t first = 0;
    bool complete = readBytes(&first, 1, stream);
    if ((first & xm::CELL_PACKED) != 0) {
        for (int bit = 0; bit < xm::CELL_FIELDS; ++bit) {
            if ((first & (1 << bit)) != 0) complete = readBytes(&fields[bit], 1, stream) && complete;
        }
    } else {
        fields[0] = first;
        complete = readBytes(&fields[1], xm::CELL_FIELDS - 1, stream) && complete;
    }
    if (fields[0] == xm::NOTE_KEY_OFF) fields[0] = KEY_OFF;
    if (fields[1] > MAX_INSTRUMENT) fields[1] = 0;
    *cell = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    return complete;
}

// Decodes the file's cells row by row, keeping the channels the song holds.
// Cells after the end of the module stay empty, as zero bytes would decode;
// false when the module ended before the last cell.
bool decodeCells(Pattern* pattern, int64_t fileCells, int32_t fileChannels, int32_t songChannels,
                 ModuleStream* stream) {
    for (int64_t i = 0; i < fileCells; ++i) {
        NoteCell cell;
        const bool complete = decodeCell(&cell, stream);
        const int64_t row = i / fileChannels;
        const int64_t channel = i % fileChannels;
        if (channel < songChannels) pattern->cells[row * songChannels + channel] = cell;
        if (!complete) return false;
    }
    return true;
}

// Allocates a pattern's zero-filled cells, counting them into *totalCells;
// false when memory is short or the song would hold too many cells.
bool allocateCells(Pattern* pattern, int32_t channels, int64_t* totalCells) {
    const size_t cellCount = static_cast<size_t>(pattern->rowCount) * static_cast<size_t>(channels);
    *totalCells += static_cast<int64_t>(cellCount);
    if (!patternCellsWithinLimit(*totalCells)) return false;
    pattern->cells = static_cast<NoteCell*>(allocateZeroed(cellCount, sizeof(NoteCell)));
    return pattern->cells != nullptr;
}

// Reads stored pattern index: its header (xm::PatternHeader) and its cells,
// noting in the song where the module's bytes ran out inside it.
bool readStoredPattern(Song* song, int32_t index, ModuleStream* stream, const XmReadState* state,
                       int64_t* totalCells) {
    Pattern* pattern = &song->patterns[index];
    const bool headerCut = int64_t{streamTell(stream)} + int64_t{xm::PATTERN_HEADER_SIZE} > state->streamSize;
    readU32(stream);  // header length, always taken as xm::PATTERN_HEADER_SIZE
    readU8(stream);   // packing type
    const int32_t fileRows = readU16(stream);
    const uint16_t packedSize = readU16(stream);
    pattern->rowCount = clampRowCount(fileRows);
    if (!allocateCells(pattern, song->channelCount, totalCells)) return false;
    const int64_t fileCells = static_cast<int64_t>(state->fileChannelCount) * fileRows;
    const bool cellsCut = packedSize != 0 && fileCells > 0 &&
                          !decodeCells(pattern, fileCells, state->fileChannelCount, song->channelCount, stream);
    if (headerCut || cellsCut) noteFileEnd(song, FileEnd::INSIDE_PATTERN, index, state->storedPatternCount);
    return true;
}

// One more than the highest pattern number among the played order entries.
int32_t countUsedPatterns(const Song* song) {
    int32_t used = 0;
    for (int32_t i = 0; i < song->songLength; ++i) {
        if (song->orderTable[i] >= used) used = song->orderTable[i] + 1;
    }
    return used;
}

}  // namespace

bool readPatterns(Song* song, ModuleStream* stream, const XmReadState* state) {
    song->usedPatternCount = countUsedPatterns(song);
    song->patternCount = std::max(song->usedPatternCount, state->storedPatternCount);
    song->patterns = static_cast<Pattern*>(
        allocateZeroed(static_cast<size_t>(song->patternCount), sizeof(Pattern)));
    if (song->patterns == nullptr) return song->patternCount == 0;
    int64_t totalCells = 0;
    int32_t storedCount = 0;
    for (; storedCount < state->storedPatternCount; ++storedCount) {
        if (moduleEnded(stream, state)) {
            noteFileEnd(song, FileEnd::BEFORE_PATTERN, storedCount, state->storedPatternCount);
            break;
        }
        if (!readStoredPattern(song, storedCount, stream, state, &totalCells)) {
            return false;
        }
    }
    song->patternCount = std::max(song->usedPatternCount, storedCount);
    for (int32_t p = storedCount; p < song->usedPatternCount; ++p) {
        Pattern& pattern = song->patterns[p];
        pattern.rowCount = MISSING_PATTERN_ROWS;
        if (!allocateCells(&pattern, song->channelCount, &totalCells)) return false;
    }
    return true;
}

}  // namespace zym::detail
