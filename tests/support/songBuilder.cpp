/*
 * Turns a recipe into a Song made of separate calloc blocks, plays it and records each tick.
 * buildSong goes down from the song to patterns and instruments, parsing cell text on the way, and
 * relies on zero-filled memory for whatever the recipe leaves out. releaseSong walks the same tree
 * to free it, and also cleans up when building throws halfway. Unused sample slots share
 * emptySample, which is not part of that tree and must not be freed. runTicks and continueTicks
 * work on one shared playback, so its state carries over between calls.
 */
#include "tests/support/songBuilder.h"

#include "engine/tickDriver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

using namespace zym::detail;

namespace testsong {
namespace {

// Value of one hex digit, or -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hex digits as a byte; throws when they are not hex.
uint8_t hexByte(const std::string& token, size_t at, const std::string& cell) {
    // Reads two characters without a length check; parseCell checks the token size first. "50"
    // gives 5 * 16 + 0 = 80.
    int high = hexDigit(token[at]);
    int low = hexDigit(token[at + 1]);
    if (high < 0 || low < 0) throw std::invalid_argument("bad hex in cell \"" + cell + "\"");
    return uint8_t(high * 16 + low);
}

// "C-4" / "C#4" / "---" / "===" / "#nn" as a cell note value.
uint8_t parseNote(const std::string& token, const std::string& cell) {
    if (token == "---" || token == "...") return 0;
    if (token == "===") return 255;
    // The raw form reaches values that names cannot: the highest name, "B-7", is 1 + 7 * 12 + 11 =
    // 96.
    if (token.size() >= 2 && token[0] == '#') return uint8_t(std::stoi(token.substr(1)));
    // Two characters for each semitone, so semitone n starts at index 2n. "C#4" matches at
    // semitone 1 and gives 1 + 4 * 12 + 1 = 50.
    static const char names[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (token.size() == 3 && token[2] >= '0' && token[2] <= '7') {
        for (int semitone = 0; semitone < 12; ++semitone) {
            if (token[0] == names[semitone * 2] && token[1] == names[semitone * 2 + 1])
                return uint8_t(1 + (token[2] - '0') * 12 + semitone);
        }
    }
    throw std::invalid_argument("bad note in cell \"" + cell + "\"");
}

// Effect letter 0-9 / A-Z as an effect number.
uint8_t effectNumber(char c, const std::string& cell) {
    // Letters go on after the digits, so 'F' is 15. Lower case is refused here, although hexDigit
    // accepts it.
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 10);
    throw std::invalid_argument("bad effect in cell \"" + cell + "\"");
}

// Splits a row at '|'.
std::vector<std::string> splitRow(const std::string& row) {
    std::vector<std::string> cells;
    size_t start = 0;
    // Gives at least one cell, even for an empty row, and a '|' at the end adds an empty one.
    // Empty texts parse to empty cells but still count against the channel limit.
    for (;;) {
        size_t bar = row.find('|', start);
        cells.push_back(row.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return cells;
        start = bar + 1;
    }
}

// calloc that never returns null for a non-zero size without saying so.
void* allocate(size_t count, size_t size) {
    // calloc may return null for a zero count, so at least one element is asked for; null then
    // only means that memory ran out.
    void* block = std::calloc(count == 0 ? 1 : count, size);
    if (!block) throw std::bad_alloc();
    return block;
}

// Fills one pattern's cells from its rows of text.
void buildPattern(Pattern* pattern, const PatternRecipe& recipe, int channelCount) {
    // A larger rowCount leaves the extra rows zeroed; with a smaller one the surplus text is not
    // even parsed.
    int32_t rows = recipe.rowCount >= 0 ? recipe.rowCount : int32_t(recipe.rows.size());
    pattern->rowCount = rows;
    if (recipe.noCells) return;
    int channels = channelCount > 0 ? channelCount : 0;
    // Stored in the pattern before any text is parsed, so that releaseSong can free it when a bad
    // cell throws.
    pattern->cells = static_cast<NoteCell*>(allocate(size_t(rows) * size_t(channels), sizeof(NoteCell)));
    for (size_t r = 0; r < recipe.rows.size() && int32_t(r) < rows; ++r) {
        std::vector<std::string> texts = splitRow(recipe.rows[r]);
        if (int(texts.size()) > channels)
            throw std::invalid_argument("more cells than channels in row \"" + recipe.rows[r] + "\"");
        // Cells lie row by row: with 4 channels, row 2 channel 1 is cell 2 * 4 + 1 = 9. Channels
        // the row does not mention stay zeroed.
        for (size_t c = 0; c < texts.size(); ++c) pattern->cells[r * size_t(channels) + c] = parseCell(texts[c]);
    }
}

// Allocates one sample with its data and continuation frame.
Sample* buildSample(const SampleRecipe& recipe) {
    Sample* sample = static_cast<Sample*>(allocate(1, sizeof(Sample)));
    uint32_t length = uint32_t(recipe.frames.size());
    sample->length = length;
    sample->volume = recipe.volume;
    sample->fineTune = recipe.fineTune;
    sample->panning = recipe.panning;
    sample->relativeNote = recipe.relativeNote;
    sample->loopMode = recipe.loopMode;
    // Without a loop the recipe's own loop values are ignored, and the range covers the whole
    // sample.
    sample->loopStart = recipe.loopMode == LOOP_NONE ? 0 : recipe.loopStart;
    sample->loopLength = recipe.loopMode == LOOP_NONE ? length : recipe.loopLength;
    // An empty sample keeps null data and a zero bitsPerSample.
    if (length == 0) return sample;
    sample->bitsPerSample = 16;
    sample->data = static_cast<int16_t*>(allocate(length + 8, sizeof(int16_t)));
    std::memcpy(sample->data, recipe.frames.data(), length * sizeof(int16_t));
    // The frame at loopEnd continues the loop. For frames 10, 20, 30, 40 with start 1 and length
    // 3, loopEnd is 4: a forward loop puts 20 there, a ping-pong loop repeats 40. When the loop
    // ends before the sample does, this overwrites one of the sample's own frames. Loops that are
    // empty or run past the end get no such frame.
    uint32_t loopEnd = sample->loopStart + sample->loopLength;
    if (loopEnd <= length && sample->loopLength > 0) {
        if (recipe.loopMode == LOOP_FORWARD) sample->data[loopEnd] = sample->data[sample->loopStart];
        if (recipe.loopMode == LOOP_PINGPONG) sample->data[loopEnd] = sample->data[loopEnd - 1];
    }
    return sample;
}

// Copies one envelope's points and settings.
void buildEnvelope(const EnvelopeRecipe& recipe, EnvelopePoint* points, uint8_t* count, uint8_t* flags,
                   uint8_t* sustain, uint8_t* loopStart, uint8_t* loopEnd) {
    // Copies at most ENVELOPE_CAPACITY points. The count is set apart from them, so that a recipe
    // can store one that disagrees with its points.
    for (size_t i = 0; i < recipe.points.size() && i < size_t(ENVELOPE_CAPACITY); ++i)
        points[i] = {recipe.points[i].first, recipe.points[i].second};
    *count = uint8_t(recipe.pointCount >= 0 ? recipe.pointCount : int(recipe.points.size()));
    *flags = recipe.flags;
    *sustain = recipe.sustainPoint;
    *loopStart = recipe.loopStart;
    *loopEnd = recipe.loopEnd;
}

// Fills one instrument: samples, map, envelopes, auto-vibrato, fade-out.
void buildInstrument(Instrument* instrument, const InstrumentRecipe& recipe) {
    if (recipe.samples.size() > size_t(SAMPLES_PER_INSTRUMENT))
        throw std::invalid_argument("more than 16 samples in an instrument");
    // Slots past sampleCount point to the shared emptySample instead of null.
    instrument->sampleCount = int32_t(recipe.samples.size());
    for (int slot = 0; slot < SAMPLES_PER_INSTRUMENT; ++slot)
        instrument->samples[slot] = slot < instrument->sampleCount ? buildSample(recipe.samples[size_t(slot)])
                                                                   : &emptySample;
    // Notes without an entry keep the 0 from calloc.
    for (size_t k = 0; k < recipe.sampleMap.size() && k < size_t(SAMPLE_MAP_SIZE); ++k)
        instrument->sampleMap[k] = recipe.sampleMap[k];
    const EnvelopeRecipe& vol = recipe.volumeEnvelope;
    const EnvelopeRecipe& pan = recipe.panningEnvelope;
    buildEnvelope(vol, instrument->volumeEnvelope, &instrument->volumePointCount, &instrument->volumeEnvelopeFlags,
                  &instrument->volumeSustainPoint, &instrument->volumeLoopStart, &instrument->volumeLoopEnd);
    buildEnvelope(pan, instrument->panningEnvelope, &instrument->panningPointCount,
                  &instrument->panningEnvelopeFlags, &instrument->panningSustainPoint,
                  &instrument->panningLoopStart, &instrument->panningLoopEnd);
    instrument->vibratoType = recipe.vibratoType;
    instrument->vibratoSweep = recipe.vibratoSweep;
    instrument->vibratoDepth = recipe.vibratoDepth;
    instrument->vibratoRate = recipe.vibratoRate;
    instrument->fadeOut = recipe.fadeOut;
}

// One state row from the song and the playback's channels.
TickState captureState(const Playback& playback, int32_t tickPlayed) {
    const Song* song = playback.song;
    // The values must follow the field order of TickState, since they are matched by position.
    TickState state{tickPlayed,
                    song->currentRow,
                    song->currentOrder,
                    song->speed,
                    song->bpm,
                    song->samplesPerTick,
                    song->patternDelay,
                    song->globalVolume,
                    song->nextRow,
                    song->nextOrder,
                    {}};
    // A recipe may give any channelCount, so the number of channels copied is held between 0 and
    // CHANNEL_COUNT.
    int count = song->channelCount < 0 ? 0
                                       : (song->channelCount > CHANNEL_COUNT ? CHANNEL_COUNT : song->channelCount);
    state.channels.assign(playback.channels, playback.channels + count);
    return state;
}

}  // namespace

// Splits at whitespace and fills the fields in order: "C-4 01 50 F03" gives note 49, instrument 1,
// volume column 0x50, effect 15 and parameter 3. Blank text gives a zeroed cell.
NoteCell parseCell(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    if (tokens.size() > 4) throw std::invalid_argument("too many tokens in cell \"" + text + "\"");
    NoteCell cell{};
    if (tokens.size() > 0) cell.note = parseNote(tokens[0], text);
    if (tokens.size() > 1 && tokens[1] != "..") {
        if (tokens[1].size() != 2) throw std::invalid_argument("bad instrument in cell \"" + text + "\"");
        cell.instrument = hexByte(tokens[1], 0, text);
    }
    if (tokens.size() > 2 && tokens[2] != "..") {
        if (tokens[2].size() != 2) throw std::invalid_argument("bad volume in cell \"" + text + "\"");
        cell.volumeColumn = hexByte(tokens[2], 0, text);
    }
    if (tokens.size() > 3 && tokens[3] != "...") {
        if (tokens[3].size() != 3) throw std::invalid_argument("bad effect in cell \"" + text + "\"");
        cell.effect = effectNumber(tokens[3][0], text);
        cell.parameter = hexByte(tokens[3], 1, text);
    }
    return cell;
}

Song* buildSong(const SongRecipe& recipe) {
    // Checked before anything is allocated, because the copy into orderTable has no limit of its
    // own.
    if (recipe.orders.size() > size_t(ORDER_TABLE_SIZE)) throw std::invalid_argument("more than 256 orders");
    // Owned from the start, so an exception in any later step releases what has been built so far.
    SongPointer song(static_cast<Song*>(allocate(1, sizeof(Song))));
    song->channelCount = recipe.channelCount;
    song->defaultSpeed = recipe.speed;
    song->defaultBpm = recipe.bpm;
    song->flags = recipe.flags;
    song->songLength = int16_t(recipe.orders.size());
    song->restartPosition = recipe.restartPosition;
    song->initialGlobalVolume = recipe.initialGlobalVolume;
    std::copy(recipe.orders.begin(), recipe.orders.end(), song->orderTable);
    // One more than the highest pattern named: orders 0, 3, 1 give 4, even if the recipe has fewer
    // patterns.
    for (uint8_t order : recipe.orders)
        song->usedPatternCount = std::max<int32_t>(song->usedPatternCount, order + 1);
    song->patternCount = int32_t(recipe.patterns.size());
    song->patterns = static_cast<Pattern*>(allocate(recipe.patterns.size(), sizeof(Pattern)));
    for (size_t p = 0; p < recipe.patterns.size(); ++p)
        buildPattern(&song->patterns[p], recipe.patterns[p], recipe.channelCount);
    song->instrumentCount = int16_t(recipe.instruments.size());
    song->instruments = static_cast<Instrument*>(allocate(recipe.instruments.size(), sizeof(Instrument)));
    for (size_t i = 0; i < recipe.instruments.size(); ++i) {
        // Done before buildInstrument, which can throw before it has set the slots.
        for (Sample*& slot : song->instruments[i].samples) slot = &emptySample;
        buildInstrument(&song->instruments[i], recipe.instruments[i]);
    }
    // Hands the song over to the caller, who must pass it to releaseSong.
    return song.release();
}

void releaseSong(Song* song) {
    if (!song) return;
    // The pointer is tested as well as the count, because a song given up halfway can have its
    // count set and no array yet. Children go before the array that holds their pointers.
    for (int32_t p = 0; song->patterns && p < song->patternCount; ++p) std::free(song->patterns[p].cells);
    std::free(song->patterns);
    for (int32_t i = 0; song->instruments && i < song->instrumentCount; ++i) {
        Instrument& instrument = song->instruments[i];
        // Goes through all slots, not just sampleCount. Null ones occur in instruments that were
        // not reached before a throw.
        for (int slot = 0; slot < SAMPLES_PER_INSTRUMENT; ++slot) {
            Sample* sample = instrument.samples[slot];
            if (!sample || sample == &emptySample) continue;
            std::free(sample->data);
            std::free(sample);
        }
    }
    std::free(song->instruments);
    std::free(song);
}

SongPointer makeSong(const SongRecipe& recipe) {
    return SongPointer(buildSong(recipe));
}

// Created on the first call and kept until the program ends.
Playback& testPlayback() {
    static Playback playback;
    return playback;
}

std::vector<TickState> runTicks(Song* song, int tickCount) {
    // Set first, because startPlayback gets the song only through the playback.
    testPlayback().song = song;
    startPlayback(&testPlayback());
    return continueTicks(song, tickCount);
}

// Goes on from where the song and playback stand: 3 ticks from runTicks and then 2 from here play
// on as one run of 5. A tickCount of 0 gives an empty list.
std::vector<TickState> continueTicks(Song* song, int tickCount) {
    Playback& playback = testPlayback();
    playback.song = song;
    std::vector<TickState> states;
    for (int i = 0; i < tickCount; ++i) {
        // Read before playTick, so that the state carries the number of the tick played; the other
        // fields are taken afterwards.
        int32_t tick = song->currentTick;
        playTick(&playback);
        states.push_back(captureState(playback, tick));
    }
    return states;
}

}  // namespace testsong
