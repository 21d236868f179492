// Real music: every module of the corpus is played from its start until the
// song wraps (it leaves the last row of the last order position, the order
// position goes back, or a jump lands on its own order position), with a short mix after each tick so that the voices run too.
// The rows it visits must follow from the song: the next row, the next order
// position after a pattern's last row, or the target of a jump, break or
// loop of the row before, always inside the pattern.
#include "mixer/mixer.h"
#include "output/outputState.h"
#include "mixer/voice.h"
#include "engine/channel.h"
#include "engine/playback.h"
#include "engine/tickDriver.h"
#include "song/fileSource.h"
#include "song/song.h"
#include "song/xmReader.h"

#include <gtest/gtest.h>

#include "tests/support/corpus.h"
#include "tests/support/moduleFiles.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zym::detail;

namespace {

namespace fs = std::filesystem;

// Ticks after which a song that has not wrapped counts as stuck: hours of music.
constexpr int TICK_LIMIT = 500000;
// Frames mixed after each tick.
constexpr int FRAMES_PER_TICK = 16;

struct Position {
    int32_t order;
    int32_t row;
};

int32_t rowCountAt(const Song* song, int32_t order) {
    return song->patterns[song->orderTable[order]].rowCount;
}

// What the row at `at` asks for: a jump or break (B, D) or a loop back (E6y, y > 0).
struct RowJumps {
    bool jumpOrBreak;
    bool loop;
};
RowJumps jumpsIn(const Song* song, Position at) {
    RowJumps jumps{false, false};
    const NoteCell* cells = song->patterns[song->orderTable[at.order]].cells +
                            int64_t(at.row) * song->channelCount;
    for (int c = 0; c < song->channelCount; ++c) {
        if (cells[c].effect == 11 || cells[c].effect == 13) jumps.jumpOrBreak = true;
        if (cells[c].effect == 14 && (cells[c].parameter >> 4) == 6 && (cells[c].parameter & 15) != 0)
            jumps.loop = true;
    }
    return jumps;
}

// The row that follows `at` when it has no jump: the next row, or row 0 of
// the next order position (the restart position, or 0, after the last one).
Position naturalNext(const Song* song, Position at) {
    if (at.row + 1 < rowCountAt(song, at.order)) return {at.order, at.row + 1};
    if (at.order + 1 < song->songLength) return {at.order + 1, 0};
    bool restartPlayable = song->restartPosition >= 0 && song->restartPosition < song->songLength;
    return {restartPlayable ? song->restartPosition : 0, 0};
}

// An empty string when `next` may follow `at`, else what is wrong.
std::string stepFault(const Song* song, Position at, Position next) {
    if (next.order < 0 || next.order >= song->songLength) return "order outside the song";
    if (next.row < 0 || next.row >= rowCountAt(song, next.order)) return "row outside its pattern";
    Position natural = naturalNext(song, at);
    if (next.order == natural.order && next.row == natural.row) return "";
    RowJumps jumps = jumpsIn(song, at);
    if (jumps.jumpOrBreak) return "";
    if (jumps.loop && next.order == at.order && next.row <= at.row) return "";
    return "unexplained move";
}

struct PlayThrough {
    std::vector<Position> rows;
    bool wrapped = false;
    bool sounded = false;
    std::string fault;
};

// True when some voice plays a sample at a volume above 0.
bool anyVoiceSounds(const Playback& playback) {
    for (const Voice& voice : playback.voices)
        if (voice.sample && voice.sample->length > 0 && voice.volume > 0) return true;
    return false;
}

PlayThrough playUntilWrap(Song* song) {
    PlayThrough result;
    auto playback = std::make_unique<Playback>();
    playback->song = song;
    clearVoices(playback.get());
    startPlayback(playback.get());
    std::vector<float> span(2 * FRAMES_PER_TICK);
    for (int tick = 0; tick < TICK_LIMIT && !result.wrapped && result.fault.empty(); ++tick) {
        bool rowStart = song->currentTick == 0;
        playTick(playback.get());
        std::fill(span.begin(), span.end(), 0.0f);
        mixVoices(playback.get(), span.data(), FRAMES_PER_TICK);
        result.sounded = result.sounded || anyVoiceSounds(*playback);
        if (!rowStart) continue;
        Position next{song->currentOrder, song->currentRow};
        if (!result.rows.empty()) {
            Position at = result.rows.back();
            result.fault = stepFault(song, at, next);
            bool sameOrderJump = next.order == at.order && jumpsIn(song, at).jumpOrBreak && next.row <= at.row;
            bool pastTheEnd = at.order == song->songLength - 1 && at.row == rowCountAt(song, at.order) - 1;
            result.wrapped = next.order < at.order || sameOrderJump || pastTheEnd;
        }
        result.rows.push_back(next);
    }
    return result;
}

TEST(CorpusPlay, EveryModulePlaysItsOrderListUntilItWraps) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    for (const fs::path& path : corpus.modules) {
        SCOPED_TRACE(path.filename().string());
        ModuleSource source = {};
        ASSERT_TRUE(installFileSource(&source, path.c_str()));
        LoadedSong song(createSong(&source));
        ASSERT_NE(song, nullptr);
        PlayThrough played = playUntilWrap(song.get());
        ASSERT_EQ(played.fault, "") << "after " << played.rows.size() << " rows, at order "
                                    << played.rows.back().order << " row " << played.rows.back().row;
        EXPECT_TRUE(played.wrapped) << "no wrap within " << TICK_LIMIT << " ticks";
        EXPECT_TRUE(played.sounded) << "no voice ever sounded";
        EXPECT_EQ(played.rows.front().order, 0);
        EXPECT_EQ(played.rows.front().row, 0);
        int32_t lastOrder = 0;
        for (const Position& row : played.rows) lastOrder = std::max(lastOrder, row.order);
        EXPECT_EQ(lastOrder, song->songLength - 1) << "the whole order list is played before the wrap";
    }
}

}  // namespace
