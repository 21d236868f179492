// The embedding interface over the offline renderer: one song at a time in
// the process's static playback state, handed out frame by frame from the
// blocks the output stream's own block filler makes.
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
#include "song/fileSource.h"
#include "song/fineTunes.h"
#include "song/memorySource.h"
#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

using namespace zym::detail;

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

// The one song played through this interface, and where its render stands.
struct ReplayerState {
    const void* owner = nullptr;  // the Replayer holding the song
    Song* song = nullptr;
    void (*playTick)(Song*) = nullptr;  // the song's own tick function
    std::vector<int8_t> fineTunes;      // as loaded
    int32_t rate = 0;                   // the loaded rate, in mixRate while loaded
    int32_t previousMixRate = 0;        // put back on unload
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

ReplayerState state;

// Appends a row start; the oldest gives way if the log is full.
void logRowStart(RowStart start) {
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
void loggedTick(Song* song) {
    const bool rowStart = song->currentTick == 0;
    const int64_t frame = state.nextTickFrame;
    state.playTick(song);
    state.nextTickFrame += std::max<int32_t>(song->samplesPerTick, 1);
    if (rowStart) logRowStart({frame, song->currentOrder, song->currentRow});
}

// Moves the current row on to the last logged row start at or before the
// frame the caller stands at.
void catchUpRows() {
    while (state.rowLogCount > 0 && state.rowLog[state.rowLogFirst].frame <= state.renderedFrames) {
        state.current = state.rowLog[state.rowLogFirst];
        state.rowLogFirst = (state.rowLogFirst + 1) % ROW_LOG_CAPACITY;
        state.rowLogCount -= 1;
    }
}

// Mixes the next block, so that the frame the caller stands at has been
// played by the sequencer and its row is known.
void mixNextBlock() {
    state.blockPcm = renderNextBlock(nullptr);
    state.blockMix = lastBlockMix();
    state.blockUsed = 0;
    catchUpRows();
}

// Puts the loaded song at the first row of order, as a freshly loaded song,
// and mixes its first block. False when memory is short.
bool beginPlayback(int32_t order) {
    endOfflineRender();
    restoreFineTunes(state.song, state.fineTunes);
    if (!beginOfflineRender(state.song)) return false;
    // startPlayback has cleared any pending position: the first tick enters it.
    if (order > 0) state.song->nextOrder = order;
    state.nextTickFrame = 0;
    state.renderedFrames = 0;
    state.current = {0, order, 0};
    state.rowLogFirst = 0;
    state.rowLogCount = 0;
    mixNextBlock();
    return true;
}

// Hands count frames to the caller through write (destination, source
// frames of the current block, frames), mixing blocks as they run out.
template <typename Write>
size_t handOutFrames(size_t count, Write write) {
    const int32_t blockFrames = outputSizes.blockFrames;
    size_t done = 0;
    while (done < count) {
        if (state.blockUsed == blockFrames) mixNextBlock();
        const size_t n = std::min<size_t>(count - done, static_cast<size_t>(blockFrames - state.blockUsed));
        write(done, static_cast<size_t>(state.blockUsed) * 2, n);
        state.blockUsed += static_cast<int32_t>(n);
        done += n;
    }
    state.renderedFrames += static_cast<int64_t>(count);
    if (state.blockUsed == blockFrames) mixNextBlock();
    catchUpRows();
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

namespace zym {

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
    if (state.owner != nullptr) {
        error_ = "another Replayer holds a song; only one song can be loaded at a time";
        return false;
    }
    if (playingSong != nullptr) {
        error_ = "the output stream is in use";
        return false;
    }
    return true;
}

bool Replayer::loadFile(const char* path, int sampleRate) {
    if (!prepareLoad(sampleRate)) return false;
    if (!isReadableRegularFile(path, &error_)) return false;
    if (!installFileSource(path)) {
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
    installMemorySourceOver(static_cast<const uint8_t*>(data), static_cast<int32_t>(size));
    return adoptLoadedSong(sampleRate);
}

// Reads the song from the installed source, measures one pass at the rate
// and puts playback at the start. The source is uninstalled afterwards: the
// song holds everything it needs.
bool Replayer::adoptLoadedSong(int sampleRate) {
    Song* song = createSong();
    installModuleSource(nullptr, nullptr, nullptr, nullptr, nullptr);
    if (song == nullptr) {
        error_ = "not an XM module the reader accepts (or too little memory to load it)";
        return false;
    }
    state.previousMixRate = mixRate;
    state.rate = sampleRate;
    mixRate = sampleRate;
    PassTracker tracker;
    trackPasses(song, &tracker, PlayPlan{});
    state.lengthFrames = measureSongFrames(song, &tracker, int64_t{MAX_LENGTH_SECONDS} * sampleRate);
    stopTrackingPasses(song, &tracker);
    state.owner = this;
    state.song = song;
    state.fineTunes = saveFineTunes(song);
    state.playTick = song->tickFunction;
    song->tickFunction = loggedTick;
    holdsSong_ = true;
    if (!beginPlayback(0)) {
        unload();
        error_ = "not enough memory to render";
        return false;
    }
    return true;
}

void Replayer::unload() {
    if (!holdsSong_) return;
    endOfflineRender();
    state.song->tickFunction = state.playTick;
    freeSong(state.song);
    mixRate = state.previousMixRate;
    state = ReplayerState{};
    holdsSong_ = false;
}

bool Replayer::isLoaded() const {
    return holdsSong_;
}

const char* Replayer::error() const {
    return error_.c_str();
}

bool Replayer::start(int order) {
    error_.clear();
    if (!holdsSong_) {
        error_ = "no song is loaded";
        return false;
    }
    if (order < 0 || order >= state.song->songLength) {
        error_ = "order " + std::to_string(order) + " is outside the song's 0.." +
                 std::to_string(state.song->songLength - 1);
        return false;
    }
    if (!beginPlayback(order)) {
        unload();
        error_ = "not enough memory to render";
        return false;
    }
    return true;
}

std::size_t Replayer::render(std::int16_t* frames, std::size_t count) {
    if (!holdsSong_ || frames == nullptr) return 0;
    return handOutFrames(count, [frames](size_t to, size_t from, size_t n) {
        std::memcpy(frames + to * 2, state.blockPcm + from, n * 2 * sizeof(int16_t));
    });
}

std::size_t Replayer::render(float* frames, std::size_t count) {
    if (!holdsSong_ || frames == nullptr) return 0;
    return handOutFrames(count, [frames](size_t to, size_t from, size_t n) {
        // A power of two: the scaling is exact.
        constexpr float scale = 1.0f / 32768.0f;
        for (size_t i = 0; i < n * 2; ++i) frames[to * 2 + i] = state.blockMix[from + i] * scale;
    });
}

Position Replayer::position() const {
    if (!holdsSong_) return Position{};
    const int32_t order = state.current.order;
    Position at;
    at.order = order;
    at.pattern = order >= 0 && order < ORDER_TABLE_SIZE ? state.song->orderTable[order] : 0;
    at.row = state.current.row;
    at.seconds = static_cast<double>(state.renderedFrames) / state.rate;
    return at;
}

std::int64_t Replayer::lengthFrames() const {
    return holdsSong_ ? state.lengthFrames : 0;
}

double Replayer::lengthSeconds() const {
    return holdsSong_ ? static_cast<double>(state.lengthFrames) / state.rate : 0.0;
}

int Replayer::sampleRate() const {
    return holdsSong_ ? state.rate : 0;
}

int Replayer::orderCount() const {
    return holdsSong_ ? state.song->songLength : 0;
}

int Replayer::channelCount() const {
    return holdsSong_ ? state.song->channelCount : 0;
}

}  // namespace zym
