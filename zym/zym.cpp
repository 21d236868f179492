// The C interface: each zym_player is a zym::Replayer with room for the
// strings it hands out.
#include "zym/zym.h"

#include <new>
#include <string>

#include "zym/replayer.h"

// Wraps the C++ Replayer in plain functions that C can call. The open functions pass through
// openWith, which hands back either a loaded player or null with the reason kept per thread. Later
// calls check the player for null and forward to its Replayer, turning bool into 1 or 0 and
// copying the position into a C struct. Names come back as std::string, so handOut parks them in
// the player to give C a pointer that outlives the call.
struct zym_player {
    zym::Replayer replayer;
    // A single slot: zym_title followed by zym_sample_name overwrites the title, so a caller
    // needing both copies the first.
    std::string text;  // the last string handed out
};

namespace {

// Why the last open on this thread failed.
thread_local std::string openError;

// The profile of the C enumeration.
zym::Profile profileOf(zym_profile profile) {
    // Any value but ZYM_PROFILE_INTRO, even one outside the enumeration, which C lets through,
    // plays as tracker.
    return profile == ZYM_PROFILE_INTRO ? zym::Profile::intro : zym::Profile::tracker;
}

// A player that has loaded what load loads, or null with openError set.
template <typename Load>
zym_player* openWith(Load load) {
    // With nothrow, a failed allocation of the player gives null, not an exception that would
    // cross into C code.
    zym_player* player = new (std::nothrow) zym_player;
    if (player == nullptr) {
        openError = "not enough memory";
        return nullptr;
    }
    if (!load(player->replayer)) {
        // The text is copied before the delete because error() points into the replayer, which
        // goes with the player.
        openError = player->replayer.error();
        delete player;
        return nullptr;
    }
    // Drops the reason of an earlier failure on this thread, so that zym_open_error is empty after
    // a success.
    openError.clear();
    return player;
}

// text kept in the player until its next string, or "" for no player.
const char* handOut(zym_player* player, std::string text) {
    if (player == nullptr) return "";
    // Replaces the previous string, so pointers handed out earlier for this player must no longer
    // be read.
    player->text = std::move(text);
    return player->text.c_str();
}

}  // namespace

extern "C" {

const char* zym_version(void) {
    return ZYM_VERSION;
}

zym_player* zym_open_file(const char* path, int sample_rate) {
    return zym_open_file_as(path, sample_rate, ZYM_PROFILE_TRACKER);
}

zym_player* zym_open_memory(const void* data, size_t size, int sample_rate) {
    return zym_open_memory_as(data, size, sample_rate, ZYM_PROFILE_TRACKER);
}

zym_player* zym_open_file_as(const char* path, int sample_rate, zym_profile profile) {
    // Capturing by reference is enough: openWith runs the lambda before it returns and does not
    // keep it.
    return openWith([&](zym::Replayer& replayer) {
        return replayer.loadFile(path, zym::LoadOptions{sample_rate, profileOf(profile)});
    });
}

zym_player* zym_open_memory_as(const void* data, size_t size, int sample_rate, zym_profile profile) {
    return openWith([&](zym::Replayer& replayer) {
        return replayer.loadMemory(data, size, zym::LoadOptions{sample_rate, profileOf(profile)});
    });
}

const char* zym_open_error(void) {
    return openError.c_str();
}

void zym_close(zym_player* player) {
    // Deleting null does nothing. The player's text goes too, so names still held by the caller
    // end here.
    delete player;
}

size_t zym_render_int16(zym_player* player, int16_t* frames, size_t count) {
    // The type of frames picks the 16-bit overload. count is in frames, not values: 1,024 stereo
    // frames need room for 2,048.
    return player != nullptr ? player->replayer.render(frames, count) : 0;
}

size_t zym_render_float(zym_player* player, float* frames, size_t count) {
    return player != nullptr ? player->replayer.render(frames, count) : 0;
}

int zym_ended(const zym_player* player) {
    // && binds tighter than ?:, so a null player gives 0, the same as a song still playing; a loop
    // waiting for 1 would not stop on null.
    return player != nullptr && player->replayer.ended() ? 1 : 0;
}

zym_position zym_get_position(const zym_player* player) {
    if (player == nullptr) return zym_position{0, 0, 0, 0.0, 0};
    const zym::Position at = player->replayer.position();
    // Filled by position, so the order here must follow the fields of zym_position.
    return zym_position{at.order, at.pattern, at.row, at.seconds, at.pass};
}

int zym_seek(zym_player* player, double seconds) {
    return player != nullptr && player->replayer.seek(seconds) ? 1 : 0;
}

int zym_seek_order(zym_player* player, int order, int row) {
    return player != nullptr && player->replayer.seekOrder(order, row) ? 1 : 0;
}

void zym_set_passes(zym_player* player, int passes) {
    if (player != nullptr) player->replayer.setPasses(passes);
}

void zym_set_play_time(zym_player* player, double seconds) {
    if (player != nullptr) player->replayer.setPlayTime(seconds);
}

void zym_set_fade(zym_player* player, double seconds) {
    if (player != nullptr) player->replayer.setFade(seconds);
}

void zym_set_max_time(zym_player* player, double seconds) {
    if (player != nullptr) player->replayer.setMaxTime(seconds);
}

int64_t zym_length_frames(const zym_player* player) {
    return player != nullptr ? player->replayer.lengthFrames() : 0;
}

double zym_length_seconds(const zym_player* player) {
    return player != nullptr ? player->replayer.lengthSeconds() : 0.0;
}

void zym_set_gain(zym_player* player, double decibels) {
    if (player != nullptr) player->replayer.setGain(decibels);
}

void zym_set_channel_muted(zym_player* player, int channel, int muted) {
    if (player != nullptr) player->replayer.setChannelMuted(channel, muted != 0);
}

void zym_set_channel_volume(zym_player* player, int channel, double volume) {
    if (player != nullptr) player->replayer.setChannelVolume(channel, volume);
}

void zym_set_interpolation(zym_player* player, zym_interpolation interpolation) {
    if (player == nullptr) return;
    // Each value is mapped by name, so the two enumerations need not share numbers. There is no
    // default: an unknown value leaves the current interpolation as it was.
    switch (interpolation) {
    case ZYM_INTERPOLATION_NEAREST: player->replayer.setInterpolation(zym::Interpolation::nearest); break;
    case ZYM_INTERPOLATION_LINEAR: player->replayer.setInterpolation(zym::Interpolation::linear); break;
    case ZYM_INTERPOLATION_CUBIC: player->replayer.setInterpolation(zym::Interpolation::cubic); break;
    case ZYM_INTERPOLATION_SINC: player->replayer.setInterpolation(zym::Interpolation::sinc); break;
    }
}

void zym_set_stereo_separation(zym_player* player, int percent) {
    if (player != nullptr) player->replayer.setStereoSeparation(percent);
}

void zym_set_output_channels(zym_player* player, int channels) {
    if (player != nullptr) player->replayer.setOutputChannels(channels);
}

const char* zym_title(zym_player* player) {
    // The null test is needed here as well as in handOut, since the argument is evaluated before
    // handOut runs.
    return handOut(player, player != nullptr ? player->replayer.title() : std::string());
}

const char* zym_tracker_name(zym_player* player) {
    return handOut(player, player != nullptr ? player->replayer.trackerName() : std::string());
}

int zym_instrument_count(const zym_player* player) {
    return player != nullptr ? player->replayer.instrumentCount() : 0;
}

const char* zym_instrument_name(zym_player* player, int instrument) {
    return handOut(player, player != nullptr ? player->replayer.instrumentName(instrument) : std::string());
}

int zym_sample_count(const zym_player* player) {
    return player != nullptr ? player->replayer.sampleCount() : 0;
}

const char* zym_sample_name(zym_player* player, int sample) {
    return handOut(player, player != nullptr ? player->replayer.sampleName(sample) : std::string());
}

int zym_sample_rate(const zym_player* player) {
    return player != nullptr ? player->replayer.sampleRate() : 0;
}

int zym_order_count(const zym_player* player) {
    return player != nullptr ? player->replayer.orderCount() : 0;
}

int zym_channel_count(const zym_player* player) {
    return player != nullptr ? player->replayer.channelCount() : 0;
}

int zym_pattern_count(const zym_player* player) {
    return player != nullptr ? player->replayer.patternCount() : 0;
}

const char* zym_warning(const zym_player* player) {
    // Comes straight from the replayer, not through text, so fetching a name does not overwrite
    // it.
    return player != nullptr ? player->replayer.warning() : "";
}

const char* zym_error(const zym_player* player) {
    // A failed open leaves no player to ask, so its reason comes from zym_open_error instead.
    return player != nullptr ? player->replayer.error() : "";
}

}  // extern "C"
