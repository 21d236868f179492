// The embedding interface over the offline renderer: each replayer holds a
// player of its own, and hands its song out frame by frame from the blocks
// the output stream's own block filler makes.
#include "zym/replayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "mixer/mixer.h"
#include "output/offlineRender.h"
#include "output/outputState.h"
#include "output/passTracker.h"
#include "output/player.h"
#include "song/fileSource.h"
#include "song/fineTunes.h"
#include "song/memorySource.h"
#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

namespace zym {

using namespace detail;

namespace {

// A row start, at the frame where its first tick begins.
struct RowStart {
    int64_t frame;
    int32_t order;
    int32_t row;
};

// Row starts that may still lie ahead of the caller: the renderer mixes at
// most one block ahead, and a block holds at most three ticks.
constexpr int32_t ROW_LOG_CAPACITY = 16;

}  // namespace

// A replayer's player, its song and where its render stands. The player's
// tick function finds the rest from the player it is given.
struct detail::ReplayerState {
    Player player;
    ModuleSource source = {};
    void (*playTick)(Player*) = nullptr;  // the player's own tick function
    std::vector<int8_t> fineTunes;        // as loaded
    int32_t rate = 0;                     // the loaded rate
    int64_t lengthFrames = 0;
    int64_t nextTickFrame = 0;          // where the next tick begins
    int64_t renderedFrames = 0;         // frames handed to the caller
    const int16_t* blockPcm = nullptr;  // the block being handed out
    const float* blockMix = nullptr;
    int32_t blockUsed = 0;                   // its frames already handed out
    RowStart current = {};                   // the row at renderedFrames
    RowStart rowLog[ROW_LOG_CAPACITY] = {};  // later row starts, oldest first
    int32_t rowLogFirst = 0;
    int32_t rowLogCount = 0;
};

namespace {

using State = ReplayerState;

// The state of the player that runs a tick.
State& stateOf(Player* player) {
    return *static_cast<State*>(player->tickOwner);
}

// Appends a row start; the oldest gives way if the log is full.
void logRowStart(State& state, RowStart start) {
    if (state.rowLogCount == ROW_LOG_CAPACITY) {
        state.rowLogFirst = (state.rowLogFirst + 1) % ROW_LOG_CAPACITY;
        state.rowLogCount -= 1;
    }
    state.rowLog[(state.rowLogFirst + state.rowLogCount) % ROW_LOG_CAPACITY] = start;
    state.rowLogCount += 1;
}

// The tick function of the song while it is loaded: its own tick, and on a
// row's first tick a note of the row entered and of its first frame. Frames
// are counted the way the block filler counts them.
void loggedTick(Player* player) {
    State& state = stateOf(player);
    const Song* song = player->song;
    const bool rowStart = song->currentTick == 0;
    const int64_t frame = state.nextTickFrame;
    state.playTick(player);
    state.nextTickFrame += std::max<int32_t>(song->samplesPerTick, 1);
    if (rowStart) logRowStart(state, {frame, song->currentOrder, song->currentRow});
}

// Moves the current row on to the last logged row start at or before the
// frame the caller stands at.
void catchUpRows(State& state) {
    while (state.rowLogCount > 0 && state.rowLog[state.rowLogFirst].frame <= state.renderedFrames) {
        state.current = state.rowLog[state.rowLogFirst];
        state.rowLogFirst = (state.rowLogFirst + 1) % ROW_LOG_CAPACITY;
        state.rowLogCount -= 1;
    }
}

// Mixes the next block, so that the frame the caller stands at has been
// played by the sequencer and its row is known.
void mixNextBlock(State& state) {
    state.blockPcm = renderNextBlock(&state.player, nullptr);
    state.blockMix = lastBlockMix(&state.player);
    state.blockUsed = 0;
    catchUpRows(state);
}

// Puts the loaded song at the first row of order, as a freshly loaded song,
// and mixes its first block. False when memory is short.
bool beginPlayback(State& state, int32_t order) {
    endOfflineRender(&state.player);
    restoreFineTunes(state.player.song, state.fineTunes);
    if (!beginOfflineRender(&state.player)) return false;
    // startPlayback has cleared any pending position: the first tick enters it.
    if (order > 0) state.player.song->nextOrder = order;
    state.nextTickFrame = 0;
    state.renderedFrames = 0;
    state.current = {0, order, 0};
    state.rowLogFirst = 0;
    state.rowLogCount = 0;
    mixNextBlock(state);
    return true;
}

// Hands count frames to the caller through write (destination, source
// frames of the current block, frames), mixing blocks as they run out.
template <typename Write>
size_t handOutFrames(State& state, size_t count, Write write) {
    const int32_t blockFrames = state.player.outputSizes.blockFrames;
    size_t done = 0;
    while (done < count) {
        if (state.blockUsed == blockFrames) mixNextBlock(state);
        const size_t n = std::min<size_t>(count - done, static_cast<size_t>(blockFrames - state.blockUsed));
        write(done, static_cast<size_t>(state.blockUsed) * 2, n);
        state.blockUsed += static_cast<int32_t>(n);
        done += n;
    }
    state.renderedFrames += static_cast<int64_t>(count);
    if (state.blockUsed == blockFrames) mixNextBlock(state);
    catchUpRows(state);
    return count;
}

// True when path names a regular file; otherwise false with the reason. A
// fifo or device is refused before it is opened, so that nothing blocks.
bool isReadableRegularFile(const char* path, std::string* reason) {
    struct stat status;
    if (path == nullptr) {
        *reason = "no file name given";
        return false;
    }
    if (stat(path, &status) != 0) {
        *reason = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = std::string(path) + ": not a regular file";
        return false;
    }
    return true;
}

}  // namespace

Replayer::Replayer() = default;

Replayer::~Replayer() {
    unload();
}

// Checks what a load needs before anything is read, unloading this
// replayer's own song first.
bool Replayer::prepareLoad(int sampleRate) {
    unload();
    error_.clear();
    if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE) {
        error_ = "sample rate " + std::to_string(sampleRate) + " Hz is outside 8000..192000";
        return false;
    }
    return true;
}

bool Replayer::loadFile(const char* path, int sampleRate) {
    if (!prepareLoad(sampleRate)) return false;
    if (!isReadableRegularFile(path, &error_)) return false;
    state_ = std::make_unique<ReplayerState>();
    if (!installFileSource(&state_->source, path)) {
        state_.reset();
        error_ = std::string(path) + ": cannot be read (unreadable, or 2 GiB or larger)";
        return false;
    }
    return adoptLoadedSong(sampleRate);
}

bool Replayer::loadMemory(const void* data, std::size_t size, int sampleRate) {
    if (!prepareLoad(sampleRate)) return false;
    if (data == nullptr || size == 0) {
        error_ = "no module bytes given";
        return false;
    }
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error_ = "the module is 2 GiB or larger";
        return false;
    }
    state_ = std::make_unique<ReplayerState>();
    state_->source = memorySourceOver(static_cast<const uint8_t*>(data), static_cast<int32_t>(size));
    return adoptLoadedSong(sampleRate);
}

// Reads the song from the installed source, measures one pass at the rate
// and puts playback at the start. The source is uninstalled afterwards: the
// song holds everything it needs.
bool Replayer::adoptLoadedSong(int sampleRate) {
    State& state = *state_;
    Song* song = createSong(&state.source);
    installModuleSource(&state.source, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (song == nullptr) {
        state_.reset();
        error_ = "not an XM module the reader accepts (or too little memory to load it)";
        return false;
    }
    Player& player = state.player;
    player.song = song;
    state.rate = sampleRate;
    player.mixRate = sampleRate;
    PassTracker tracker;
    trackPasses(&player, &tracker, PlayPlan{});
    state.lengthFrames = measureSongFrames(&player, &tracker, int64_t{MAX_LENGTH_SECONDS} * sampleRate);
    stopTrackingPasses(&player, &tracker);
    state.fineTunes = saveFineTunes(song);
    state.playTick = player.tickFunction;
    player.tickFunction = loggedTick;
    player.tickOwner = &state;
    if (!beginPlayback(state, 0)) {
        unload();
        error_ = "not enough memory to render";
        return false;
    }
    return true;
}

void Replayer::unload() {
    if (state_ == nullptr) return;
    endOfflineRender(&state_->player);
    freeSong(state_->player.song);
    state_.reset();
}

bool Replayer::isLoaded() const {
    return state_ != nullptr;
}

const char* Replayer::error() const {
    return error_.c_str();
}

bool Replayer::start(int order) {
    error_.clear();
    if (state_ == nullptr) {
        error_ = "no song is loaded";
        return false;
    }
    State& state = *state_;
    if (order < 0 || order >= state.player.song->songLength) {
        error_ = "order " + std::to_string(order) + " is outside the song's 0.." +
                 std::to_string(state.player.song->songLength - 1);
        return false;
    }
    if (!beginPlayback(state, order)) {
        unload();
        error_ = "not enough memory to render";
        return false;
    }
    return true;
}

std::size_t Replayer::render(std::int16_t* frames, std::size_t count) {
    if (state_ == nullptr || frames == nullptr) return 0;
    State& state = *state_;
    return handOutFrames(state, count, [frames, &state](size_t to, size_t from, size_t n) {
        std::memcpy(frames + to * 2, state.blockPcm + from, n * 2 * sizeof(int16_t));
    });
}

std::size_t Replayer::render(float* frames, std::size_t count) {
    if (state_ == nullptr || frames == nullptr) return 0;
    State& state = *state_;
    return handOutFrames(state, count, [frames, &state](size_t to, size_t from, size_t n) {
        // A power of two: the scaling is exact.
        constexpr float scale = 1.0f / 32768.0f;
        for (size_t i = 0; i < n * 2; ++i) frames[to * 2 + i] = state.blockMix[from + i] * scale;
    });
}

Position Replayer::position() const {
    if (state_ == nullptr) return Position{};
    const State& state = *state_;
    const int32_t order = state.current.order;
    Position at;
    at.order = order;
    at.pattern = order >= 0 && order < ORDER_TABLE_SIZE ? state.player.song->orderTable[order] : 0;
    at.row = state.current.row;
    at.seconds = static_cast<double>(state.renderedFrames) / state.rate;
    return at;
}

std::int64_t Replayer::lengthFrames() const {
    return state_ != nullptr ? state_->lengthFrames : 0;
}

double Replayer::lengthSeconds() const {
    return state_ != nullptr ? static_cast<double>(state_->lengthFrames) / state_->rate : 0.0;
}

int Replayer::sampleRate() const {
    return state_ != nullptr ? state_->rate : 0;
}

int Replayer::orderCount() const {
    return state_ != nullptr ? state_->player.song->songLength : 0;
}

int Replayer::channelCount() const {
    return state_ != nullptr ? state_->player.song->channelCount : 0;
}

}  // namespace zym
