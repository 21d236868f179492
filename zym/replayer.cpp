// The embedding interface over the offline renderer: each replayer holds a
// player of its own and a pass tracker in front of its ticks, and hands its
// song out frame by frame from the blocks the output stream's own block
// filler makes, shaped by the gain and the fade as xmrender shapes them.
#include "zym/replayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/behaviour.h"
#include "mixer/frameLoops.h"
#include "mixer/pcm16.h"
#include "output/offlineRender.h"
#include "output/passTracker.h"
#include "output/player.h"
#include "song/fileSource.h"
#include "song/fineTunes.h"
#include "song/memorySource.h"
#include "song/moduleSource.h"
#include "song/paddedFrames.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"
#include "zym/names.h"

namespace zym {

using namespace detail;

// A replayer's player, its song, what it is asked to play and where its
// render stands. Frames count from the start position (the song's start, or
// the order and row of the last seekOrder).
struct detail::ReplayerState {
    Player player;
    PassTracker tracker;
    ModuleSource source = {};
    LoadOptions options;
    std::vector<int8_t> fineTunes;  // as loaded
    int64_t lengthFrames = -1;      // one pass from the song's start; -1 until asked for
    std::string warning;

    // What to play.
    int32_t passes = 1;
    int64_t playFrames = -1;  // exactly this long; -1: as long as the passes
    int64_t boundFrames = 0;  // the longest the passes may take
    int64_t fadeFrames = 0;
    double gainDecibels = 0.0;
    int32_t separation = 100;
    int32_t channels = 2;

    // Where the render stands.
    int64_t renderedFrames = 0;         // frames handed to the caller since the start position
    int64_t blockFirst = 0;             // the frame the current block begins with
    int32_t blockFrames = 0;            // frames of the current block the song plays, once shaped
    int32_t blockUsed = 0;              // of them handed out
    const int16_t* blockPcm = nullptr;  // the current block as 16-bit PCM, once converted
    bool blockMixed = false;
    bool blockShaped = false;  // the settings are applied: from the block's first frame handed out
};

namespace {

using State = ReplayerState;

// Frames of seconds at the loaded rate, to the nearest frame.
int64_t framesOf(const State& state, double seconds) {
    return std::llround(seconds * state.player.mixRate);
}

// The frame where the part before the fade ends, from what the tracker knows
// so far: the play time, else the end of the passes, each held to the bound;
// the largest frame when the song plays for ever.
int64_t mainEndFrame(const State& state) {
    if (state.playFrames >= 0) return std::min(state.playFrames, state.boundFrames);
    if (state.passes == 0) return std::numeric_limits<int64_t>::max() / 2;
    const int64_t end = state.tracker.endFrame.load(std::memory_order_acquire);
    return end >= 0 ? std::min(end, state.boundFrames) : state.boundFrames;
}

// The frame after the last one the render gives.
int64_t stopFrame(const State& state) {
    return mainEndFrame(state) + state.fadeFrames;
}

// The fade's level at its k-th frame of count: half a cosine from 1 down to
// exactly 0 at the last frame, with no corner where it begins or ends.
double fadeLevel(int64_t k, int64_t count) {
    return 0.5 * (1.0 + std::cos(std::numbers::pi * static_cast<double>(k + 1) / static_cast<double>(count)));
}

// Scales count frames of the mix that begin at frame first: by the gain, and
// inside the fade by its level as well.
void shapeLevels(const State& state, float* span, int64_t first, int64_t count) {
    const int64_t fadeStart = mainEndFrame(state);
    const bool fading = state.fadeFrames > 0 && first + count > fadeStart;
    const double gain = std::pow(10.0, state.gainDecibels / 20.0);
    if (gain == 1.0 && !fading) return;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t frame = first + i;
        const double level = frame >= fadeStart ? gain * fadeLevel(frame - fadeStart, state.fadeFrames) : gain;
        const float factor = static_cast<float>(level);
        span[2 * i] *= factor;
        span[2 * i + 1] *= factor;
    }
}

// Narrows or widens the stereo image of count frames: each side moves from
// the frame's mid value by the separation, 100 % leaving it as it is.
void separate(const State& state, float* span, int64_t count) {
    if (state.separation == 100) return;
    const float width = static_cast<float>(state.separation) / 100.0f;
    for (int64_t i = 0; i < count; ++i) {
        const float mid = (span[2 * i] + span[2 * i + 1]) * 0.5f;
        const float side = (span[2 * i] - span[2 * i + 1]) * 0.5f * width;
        span[2 * i] = mid + side;
        span[2 * i + 1] = mid - side;
    }
}

// Mixes the next block once the current one is used up and the song goes
// on past it (the first block when none is mixed).
void mixAhead(State& state) {
    Player& player = state.player;
    const int32_t size = player.outputSizes.blockFrames;
    if (state.blockMixed && (!state.blockShaped || state.blockUsed < state.blockFrames)) return;
    if (state.blockMixed && state.blockFirst + size >= stopFrame(state)) return;
    if (state.blockMixed) state.blockFirst += size;
    mixNextBlockOnly(&player, nullptr);
    state.blockUsed = 0;
    state.blockPcm = nullptr;
    state.blockMixed = true;
    state.blockShaped = false;
}

// Applies the settings to the frames of the current block the song plays:
// the stereo width, the gain and the fade.
void shapeBlock(State& state) {
    float* span = state.player.mixArea;
    const int64_t left = stopFrame(state) - state.blockFirst;
    state.blockFrames = static_cast<int32_t>(std::clamp<int64_t>(left, 0, state.player.outputSizes.blockFrames));
    separate(state, span, state.blockFrames);
    shapeLevels(state, span, state.blockFirst, state.blockFrames);
    state.blockShaped = true;
}

// Frames of the current block still to hand out, mixing and shaping the next
// one first when it is used up; 0 once the song has ended.
int64_t framesReady(State& state) {
    // A restart that found too little memory left nothing to mix.
    if (!state.player.rendering) return 0;
    mixAhead(state);
    if (!state.blockShaped) shapeBlock(state);
    const int64_t end = std::min<int64_t>(state.blockFrames, stopFrame(state) - state.blockFirst);
    return std::max<int64_t>(end - state.blockUsed, 0);
}

// Puts the song at the plan's start position, as freshly loaded; its first
// block is mixed when frames are first asked for. False when memory is short
// (then no frames come until a restart succeeds).
bool beginPlayback(State& state, int32_t order, int32_t row) {
    Player& player = state.player;
    endOfflineRender(&player);
    restoreFineTunes(player.song, state.fineTunes);
    if (!beginOfflineRender(&player)) return false;
    PlayPlan plan = state.tracker.plan;
    plan.passes = state.passes;
    plan.startOrder = order;
    plan.startRow = row;
    plan.scaledChannels = 0;
    for (int32_t c = 0; c < CHANNEL_COUNT; ++c)
        if (plan.channelGains[c] != 1.0f) plan.scaledChannels |= uint32_t{1} << c;
    trackPasses(&player, &state.tracker, plan);
    state.renderedFrames = 0;
    state.blockFirst = 0;
    state.blockFrames = 0;
    state.blockUsed = 0;
    state.blockPcm = nullptr;
    state.blockMixed = false;
    return true;
}

// Mixes on over count frames without handing them out.
void skipFrames(State& state, int64_t count) {
    for (int64_t ready; count > 0 && (ready = framesReady(state)) > 0;) {
        const int64_t n = std::min(count, ready);
        state.blockUsed += static_cast<int32_t>(n);
        state.renderedFrames += n;
        count -= n;
    }
}

// Hands up to count frames to the caller through write (destination frame,
// first frame in the block, frames), mixing blocks as they run out; gives
// the frames handed out.
template <typename Write>
size_t handOutFrames(State& state, size_t count, Write write) {
    size_t done = 0;
    for (int64_t ready; done < count && (ready = framesReady(state)) > 0;) {
        const size_t n = std::min(count - done, static_cast<size_t>(ready));
        write(done, static_cast<size_t>(state.blockUsed), n);
        state.blockUsed += static_cast<int32_t>(n);
        done += n;
    }
    state.renderedFrames += static_cast<int64_t>(done);
    return done;
}

// The current block as 16-bit PCM in the ring (converted on first use).
const int16_t* blockPcm(State& state) {
    if (state.blockPcm == nullptr) state.blockPcm = convertMixedBlock(&state.player);
    return state.blockPcm;
}

// Writes n frames of the current block from frame from as 16-bit values: the
// stereo pairs as they are converted, or one mono value per frame.
void writePcm(State& state, int16_t* out, size_t from, size_t n) {
    if (state.channels == 2) {
        // A whole block asked for at once converts straight into the caller's memory.
        if (from == 0 && n == static_cast<size_t>(state.blockFrames) && state.blockPcm == nullptr &&
            convertMixedBlockInto(&state.player, out, state.blockFrames)) {
            return;
        }
        std::memcpy(out, blockPcm(state) + from * 2, n * 2 * sizeof(int16_t));
        return;
    }
    const float* mix = state.player.mixArea;
    for (size_t i = 0; i < n; ++i) out[i] = pcm16Value((mix[2 * (from + i)] + mix[2 * (from + i) + 1]) * 0.5f);
}

// Writes n frames of the current block from frame from as floats on the
// scale where 1.0 is 16-bit full scale.
void writeFloat(const State& state, float* out, size_t from, size_t n) {
    // A power of two: the scaling is exact.
    constexpr float scale = 1.0f / 32768.0f;
    const float* mix = state.player.mixArea;
    if (state.channels == 2) {
        for (size_t i = 0; i < n * 2; ++i) out[i] = mix[from * 2 + i] * scale;
        return;
    }
    for (size_t i = 0; i < n; ++i) out[i] = (mix[2 * (from + i)] + mix[2 * (from + i) + 1]) * 0.5f * scale;
}

// The frames a render with plan gives before it ends (at most limit), found
// by running the sequencer alone from the song's start; the render then goes
// on from where it stood, exactly: started again and played on to there
// without sound when frames had been mixed.
int64_t measureFrames(State& state, const PlayPlan& plan, int64_t limit) {
    Player& player = state.player;
    const bool mixed = state.blockMixed;
    const int64_t rendered = state.renderedFrames;
    PassTracker measure;
    stopTrackingPasses(&player, &state.tracker);
    restoreFineTunes(player.song, state.fineTunes);
    trackPasses(&player, &measure, plan);
    const int64_t frames = measureSongFrames(&player, &measure, limit);
    stopTrackingPasses(&player, &measure);
    if (beginPlayback(state, state.tracker.plan.startOrder, state.tracker.plan.startRow) && mixed)
        skipFrames(state, rendered);
    return frames;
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

// The reader's note of where the file ends, as one line; empty when whole.
std::string truncationWarning(const Truncation& cut) {
    const std::string of = std::to_string(cut.index) + " of " + std::to_string(cut.count);
    const std::string instrument = std::to_string(cut.index + 1) + " of " + std::to_string(cut.count);
    switch (cut.where) {
    case FileEnd::COMPLETE: return {};
    case FileEnd::INSIDE_SONG_HEADER: return "the file ends inside its song header";
    case FileEnd::BEFORE_PATTERN: return "the file ends before pattern " + of;
    case FileEnd::INSIDE_PATTERN: return "the file ends inside pattern " + of;
    case FileEnd::BEFORE_INSTRUMENT: return "the file ends before instrument " + instrument;
    case FileEnd::INSIDE_INSTRUMENT: return "the file ends inside instrument " + instrument;
    case FileEnd::INSIDE_SAMPLE_DATA: return "the file ends inside the sample data of instrument " + instrument;
    }
    return {};
}

// The sample of a flat index over all instruments, or null.
const Sample* sampleAt(const Song* song, int index) {
    for (int32_t i = 0; index >= 0 && i < song->instrumentCount; ++i) {
        const Instrument& instrument = song->instruments[i];
        if (index < instrument.sampleCount) return instrument.samples[index];
        index -= instrument.sampleCount;
    }
    return nullptr;
}

// The song of a replayer, or null.
const Song* songOf(const std::unique_ptr<State>& state) {
    return state != nullptr ? state->player.song : nullptr;
}

}  // namespace

Replayer::Replayer() = default;
Replayer::Replayer(Replayer&&) noexcept = default;
Replayer& Replayer::operator=(Replayer&&) noexcept = default;

Replayer::~Replayer() {
    unload();
}

bool Replayer::loadFile(const char* path, int sampleRate) {
    LoadOptions options;
    options.sampleRate = sampleRate;
    return loadFile(path, options);
}

bool Replayer::loadFile(const char* path, const LoadOptions& options) {
    return load(nullptr, 0, path, options);
}

bool Replayer::loadMemory(const void* data, std::size_t size, int sampleRate) {
    LoadOptions options;
    options.sampleRate = sampleRate;
    return loadMemory(data, size, options);
}

bool Replayer::loadMemory(const void* data, std::size_t size, const LoadOptions& options) {
    if (data == nullptr || size == 0) {
        unload();
        error_ = "no module bytes given";
        return false;
    }
    return load(data, size, nullptr, options);
}

// Reads the song from the file at path or the bytes at data and puts
// playback at the start (one pass is measured when its length is first
// asked for).
bool Replayer::load(const void* data, std::size_t size, const char* path, const LoadOptions& options) {
    unload();
    error_.clear();
    if (options.sampleRate < MIN_SAMPLE_RATE || options.sampleRate > MAX_SAMPLE_RATE) {
        error_ = "sample rate " + std::to_string(options.sampleRate) + " Hz is outside 8000..192000";
        return false;
    }
    if (path == nullptr && size > static_cast<std::size_t>(INT32_MAX)) {
        error_ = "the module is 2 GiB or larger";
        return false;
    }
    auto state = std::make_unique<State>();
    if (path != nullptr) {
        if (!isReadableRegularFile(path, &error_)) return false;
        if (!installFileSource(&state->source, path)) {
            error_ = std::string(path) + ": cannot be read (unreadable, or 2 GiB or larger)";
            return false;
        }
    } else {
        state->source = memorySourceOver(static_cast<const uint8_t*>(data), static_cast<int32_t>(size));
    }
    Song* song = createSong(&state->source);
    installModuleSource(&state->source, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (song == nullptr) {
        error_ = "not an XM module the reader accepts (or too little memory to load it)";
        return false;
    }
    Player& player = state->player;
    player.song = song;
    player.mixRate = options.sampleRate;
    player.behaviour = options.profile == Profile::intro ? INTRO_BEHAVIOUR : TRACKER_BEHAVIOUR;
    state->options = options;
    state->warning = truncationWarning(song->truncation);
    state->boundFrames = framesOf(*state, MAX_LENGTH_SECONDS);
    state->fineTunes = saveFineTunes(song);
    state_ = std::move(state);
    if (!beginPlayback(*state_, 0, 0)) {
        unload();
        error_ = "not enough memory to render";
        return false;
    }
    return true;
}

void Replayer::unload() {
    if (state_ == nullptr) return;
    endOfflineRender(&state_->player);
    stopTrackingPasses(&state_->player, &state_->tracker);
    freeSong(state_->player.song);
    state_.reset();
}

bool Replayer::isLoaded() const {
    return state_ != nullptr;
}

const char* Replayer::error() const {
    return error_.c_str();
}

const char* Replayer::warning() const {
    return state_ != nullptr ? state_->warning.c_str() : "";
}

std::size_t Replayer::render(std::int16_t* frames, std::size_t count) {
    if (state_ == nullptr || frames == nullptr) return 0;
    State& state = *state_;
    const size_t channels = static_cast<size_t>(state.channels);
    return handOutFrames(state, count, [frames, channels, &state](size_t to, size_t from, size_t n) {
        writePcm(state, frames + to * channels, from, n);
    });
}

std::size_t Replayer::render(float* frames, std::size_t count) {
    if (state_ == nullptr || frames == nullptr) return 0;
    State& state = *state_;
    const size_t channels = static_cast<size_t>(state.channels);
    return handOutFrames(state, count, [frames, channels, &state](size_t to, size_t from, size_t n) {
        writeFloat(state, frames + to * channels, from, n);
    });
}

// A song whose restart found too little memory has ended too: it gives no
// more frames.
bool Replayer::ended() const {
    return state_ != nullptr && (state_->renderedFrames >= stopFrame(*state_) || !state_->player.rendering);
}

// The row of the frame to come is known once the tick that may start it has
// run: at the end of a block that means mixing the next one. Once the song
// has ended, the row is that of its last frame.
Position Replayer::position() const {
    if (state_ == nullptr) return Position{};
    State& state = *state_;
    mixAhead(state);
    const Song* song = state.player.song;
    Position at{};
    at.order = state.tracker.plan.startOrder;
    at.row = state.tracker.plan.startRow;
    const int64_t frame = ended() && state.renderedFrames > 0 ? state.renderedFrames - 1 : state.renderedFrames;
    at.pass = 1;
    rowAtFrame(&state.tracker, frame, &at.order, &at.row, &at.pass);
    at.pattern = at.order >= 0 && at.order < ORDER_TABLE_SIZE ? song->orderTable[at.order] : 0;
    at.seconds = static_cast<double>(state.tracker.startFrames + state.renderedFrames) / state.player.mixRate;
    return at;
}

bool Replayer::seek(double seconds) {
    error_.clear();
    if (state_ == nullptr) {
        error_ = "no song is loaded";
        return false;
    }
    if (!std::isfinite(seconds) || seconds < 0.0) {
        error_ = "a seek needs a time of 0 seconds or more";
        return false;
    }
    State& state = *state_;
    const int64_t target = framesOf(state, seconds);
    const bool fromStart = state.tracker.plan.startOrder == 0 && state.tracker.plan.startRow == 0;
    if (!fromStart || target < state.renderedFrames) {
        if (!beginPlayback(state, 0, 0)) {
            unload();
            error_ = "not enough memory to render";
            return false;
        }
    }
    skipFrames(state, target - state.renderedFrames);
    return true;
}

bool Replayer::seekOrder(int order, int row) {
    error_.clear();
    if (state_ == nullptr) {
        error_ = "no song is loaded";
        return false;
    }
    State& state = *state_;
    const Song* song = state.player.song;
    if (order < 0 || order >= song->songLength) {
        error_ = "order " + std::to_string(order) + " is outside the song's 0.." +
                 std::to_string(song->songLength - 1);
        return false;
    }
    const int rows = patternRows(song->orderTable[order]);
    if (row < 0 || row >= rows) {
        error_ = "row " + std::to_string(row) + " is outside order " + std::to_string(order) + "'s 0.." +
                 std::to_string(rows - 1);
        return false;
    }
    if (!beginPlayback(state, order, row)) {
        unload();
        error_ = "not enough memory to render";
        return false;
    }
    return true;
}

// The settings below take effect from the next frame rendered, except inside
// a block already mixed (20 ms: one frames were rendered from, or the next
// one after position() was asked at its start): there from the block after.
void Replayer::setPasses(int passes) {
    if (state_ == nullptr || passes < 0) return;
    state_->passes = passes;
    state_->tracker.plan.passes = passes;
}

void Replayer::setPlayTime(double seconds) {
    if (state_ == nullptr || !std::isfinite(seconds) || seconds < 0.0) return;
    state_->playFrames = seconds > 0.0 ? framesOf(*state_, seconds) : -1;
}

void Replayer::setFade(double seconds) {
    if (state_ == nullptr || !std::isfinite(seconds) || seconds < 0.0) return;
    state_->fadeFrames = framesOf(*state_, seconds);
}

void Replayer::setMaxTime(double seconds) {
    if (state_ == nullptr || !std::isfinite(seconds) || seconds <= 0.0) return;
    state_->boundFrames = framesOf(*state_, seconds);
}

bool Replayer::cutShort() const {
    if (state_ == nullptr) return false;
    const State& state = *state_;
    if (state.playFrames >= 0) return state.playFrames > state.boundFrames;
    if (state.passes == 0) return false;
    const int64_t end = state.tracker.endFrame.load(std::memory_order_acquire);
    return end < 0 || end > state.boundFrames;
}

std::int64_t Replayer::plannedFrames() {
    if (state_ == nullptr) return 0;
    State& state = *state_;
    if (state.playFrames >= 0) return std::min(state.playFrames, state.boundFrames) + state.fadeFrames;
    if (state.passes == 0) return -1;
    return measureFrames(state, state.tracker.plan, state.boundFrames) + state.fadeFrames;
}

// Measured when first asked for: most renders never ask.
std::int64_t Replayer::lengthFrames() const {
    if (state_ == nullptr) return 0;
    State& state = *state_;
    if (state.lengthFrames < 0)
        state.lengthFrames = measureFrames(state, PlayPlan{}, framesOf(state, MAX_LENGTH_SECONDS));
    return state.lengthFrames;
}

double Replayer::lengthSeconds() const {
    return state_ != nullptr ? static_cast<double>(lengthFrames()) / state_->player.mixRate : 0.0;
}

void Replayer::setGain(double decibels) {
    if (state_ == nullptr || !std::isfinite(decibels)) return;
    state_->gainDecibels = std::clamp(decibels, -60.0, 24.0);
}

void Replayer::setChannelMuted(int channel, bool muted) {
    if (state_ == nullptr || channel < 0 || channel >= std::min(channelCount(), CHANNEL_COUNT)) return;
    PlayPlan& plan = state_->tracker.plan;
    const uint32_t bit = uint32_t{1} << channel;
    if (muted) plan.mutedChannels |= bit;
    else if ((plan.mutedChannels & bit) != 0) {
        plan.mutedChannels &= ~bit;
        plan.scaledChannels |= bit;
    }
}

void Replayer::setChannelVolume(int channel, double volume) {
    if (state_ == nullptr || channel < 0 || channel >= std::min(channelCount(), CHANNEL_COUNT)) return;
    if (!std::isfinite(volume)) return;
    PlayPlan& plan = state_->tracker.plan;
    plan.channelGains[channel] = static_cast<float>(std::clamp(volume, 0.0, 1.0));
    plan.scaledChannels |= uint32_t{1} << channel;
}

// The player's mixer reads it at every mix: frames of a block mixed already
// keep the interpolation they were mixed with. The samples' float views are
// made when the first interpolation other than linear is chosen (without
// memory for them, the mixer reads each frame from the data instead).
void Replayer::setInterpolation(Interpolation interpolation) {
    if (state_ == nullptr) return;
    if (interpolation != Interpolation::linear) writeSongPaddedFrames(state_->player.song);
    switch (interpolation) {
    case Interpolation::nearest: state_->player.interpolation = InterpolationMode::NEAREST; break;
    case Interpolation::linear: state_->player.interpolation = InterpolationMode::LINEAR; break;
    case Interpolation::cubic: state_->player.interpolation = InterpolationMode::CUBIC; break;
    case Interpolation::sinc: state_->player.interpolation = InterpolationMode::SINC; break;
    }
}

void Replayer::setStereoSeparation(int percent) {
    if (state_ != nullptr) state_->separation = std::clamp(percent, 0, 200);
}

void Replayer::setOutputChannels(int channels) {
    if (state_ != nullptr && (channels == 1 || channels == 2)) state_->channels = channels;
}

int Replayer::outputChannels() const {
    return state_ != nullptr ? state_->channels : 2;
}

std::string Replayer::title() const {
    const Song* song = songOf(state_);
    return song != nullptr ? decodeName(song->title, sizeof song->title, song->trackerName) : std::string();
}

std::string Replayer::trackerName() const {
    const Song* song = songOf(state_);
    return song != nullptr ? decodeName(song->trackerName, sizeof song->trackerName, song->trackerName)
                           : std::string();
}

int Replayer::instrumentCount() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->instrumentCount : 0;
}

std::string Replayer::instrumentName(int instrument) const {
    const Song* song = songOf(state_);
    if (song == nullptr || instrument < 0 || instrument >= song->instrumentCount) return {};
    const Instrument& record = song->instruments[instrument];
    return decodeName(record.name, sizeof record.name, song->trackerName);
}

int Replayer::instrumentSampleCount(int instrument) const {
    const Song* song = songOf(state_);
    if (song == nullptr || instrument < 0 || instrument >= song->instrumentCount) return 0;
    return song->instruments[instrument].sampleCount;
}

int Replayer::sampleCount() const {
    const Song* song = songOf(state_);
    int count = 0;
    for (int32_t i = 0; song != nullptr && i < song->instrumentCount; ++i)
        count += song->instruments[i].sampleCount;
    return count;
}

std::string Replayer::sampleName(int sample) const {
    const Song* song = songOf(state_);
    const Sample* record = song != nullptr ? sampleAt(song, sample) : nullptr;
    return record != nullptr ? decodeName(record->name, sizeof record->name, song->trackerName) : std::string();
}

int Replayer::sampleRate() const {
    return state_ != nullptr ? state_->player.mixRate : 0;
}

Profile Replayer::profile() const {
    return state_ != nullptr ? state_->options.profile : Profile::tracker;
}

int Replayer::orderCount() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->songLength : 0;
}

int Replayer::restartPosition() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->restartPosition : 0;
}

int Replayer::channelCount() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->channelCount : 0;
}

int Replayer::patternCount() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->patternCount : 0;
}

int Replayer::orderPattern(int order) const {
    const Song* song = songOf(state_);
    if (song == nullptr || order < 0 || order >= song->songLength) return -1;
    return song->orderTable[order];
}

int Replayer::patternRows(int pattern) const {
    const Song* song = songOf(state_);
    if (song == nullptr || pattern < 0 || pattern >= song->patternCount) return 0;
    return song->patterns[pattern].rowCount;
}

bool Replayer::linearFrequencies() const {
    const Song* song = songOf(state_);
    return song != nullptr && (song->flags & FLAG_LINEAR_FREQUENCIES) != 0;
}

int Replayer::initialSpeed() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->defaultSpeed : 0;
}

int Replayer::initialTempo() const {
    const Song* song = songOf(state_);
    return song != nullptr ? song->defaultBpm : 0;
}

}  // namespace zym
