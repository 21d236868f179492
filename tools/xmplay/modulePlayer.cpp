#include "tools/xmplay/modulePlayer.h"

#include <unistd.h>

#include "output/outputStream.h"
#include "output/passTracker.h"
#include "output/player.h"
#include "output/sdl/sdlSoundDevice.h"
#include "output/soundDevice.h"
#include "song/song.h"
#include "tools/moduleTools/moduleFile.h"
#include "tools/xmplay/keyboard.h"
#include "tools/xmplay/playScreen.h"

using namespace zym::detail;

namespace {

constexpr int POLL_MS = 20;
// The song's length is measured up to this bound, as xmrender bounds a render.
constexpr int64_t LENGTH_BOUND_SECONDS = 30 * 60;

struct Listening {
    Player* player;
    Song* song;
    PassTracker tracker;
    PlayPlan plan;
    std::string length;  // the song's length as the live line shows it
    bool paused = false;
    bool showLine = false;
};

// One pass from the start, measured with the sequencer alone.
std::string measureLength(Listening* playback, int32_t rate) {
    trackPasses(playback->player, &playback->tracker, PlayPlan{});
    int64_t bound = LENGTH_BOUND_SECONDS * rate;
    int64_t frames = measureSongFrames(playback->player, &playback->tracker, bound);
    return songLengthText(frames, rate, frames >= bound);
}

// (Re)starts the stream at row 0 of order, paused if playback is; false
// when the device or the stream cannot start.
bool startAt(Listening* playback, int32_t order) {
    stopOutput(playback->player);
    playback->plan.startOrder = order;
    trackPasses(playback->player, &playback->tracker, playback->plan);
    if (!startOutput(playback->player)) return false;
    if (playback->paused) holdSoundDevice(true);
    return true;
}

// Acts on one key; true when playing this module ends, with how in *end.
bool actOnKey(Listening* playback, Key key, const BlockInfo& heard, PlayEnd* end) {
    int32_t last = playback->song->songLength > 0 ? playback->song->songLength - 1 : 0;
    switch (key) {
    case Key::quit: *end = PlayEnd::quit; return true;
    case Key::nextModule: *end = PlayEnd::nextModule; return true;
    case Key::previousModule: *end = PlayEnd::previousModule; return true;
    case Key::pause:
        playback->paused = !playback->paused;
        holdSoundDevice(playback->paused);
        return false;
    case Key::nextOrder:
    case Key::previousOrder: {
        int32_t order = heard.order + (key == Key::nextOrder ? 1 : -1);
        order = order < 0 ? 0 : order > last ? last : order;
        *end = PlayEnd::deviceFailed;
        return !startAt(playback, order);
    }
    }
    return false;
}

// Shows what is heard until the song's end, a key or a stop signal. What is
// heard is read again after the keys, so that a pause shows the position it
// holds.
PlayEnd playUntilDone(Listening* playback) {
    BlockInfo shown{0, 0, -1000};
    bool shownPaused = false;
    while (stopSignal() == 0) {
        BlockInfo heard{};
        heardBlockInfo(playback->player, &heard);
        PlayEnd end = PlayEnd::quit;
        for (Key key : readKeys(POLL_MS)) {
            if (actOnKey(playback, key, heard, &end)) return end;
        }
        bool playing = heardBlockInfo(playback->player, &heard);
        bool changed = playing &&
                       (heard.order != shown.order || heard.row != shown.row ||
                        heard.elapsedMs / 100 != shown.elapsedMs / 100 || playback->paused != shownPaused);
        if (changed) {
            shown = heard;
            shownPaused = playback->paused;
            if (playback->showLine) showHeard(shown, playback->song->songLength, playback->length, shownPaused);
        }
        int64_t endFrame = playback->tracker.endFrame.load(std::memory_order_acquire);
        int64_t heardFrames = static_cast<int64_t>(soundDeviceBytesPlayed() / BYTES_PER_FRAME);
        if (endFrame >= 0 && heardFrames >= endFrame) return PlayEnd::songEnded;
    }
    return PlayEnd::quit;
}

}  // namespace

PlayEnd playModule(ModuleFile* module, const PlayOptions& options, std::string* failure) {
    module->player->mixRate = options.rate;
    Listening playback;
    playback.player = module->player;
    playback.song = module->song;
    playback.length = measureLength(&playback, options.rate);
    playback.plan.passes = options.loop ? 0 : 1;
    playback.showLine = isatty(STDOUT_FILENO) == 1;
    PlayEnd end = startAt(&playback, 0) ? playUntilDone(&playback) : PlayEnd::deviceFailed;
    if (end == PlayEnd::deviceFailed) {
        const char* reason = soundDeviceFailure();
        *failure = reason[0] != '\0' ? reason : "the output stream could not start (memory or threads are short)";
    }
    stopOutput(module->player);
    if (playback.showLine) endHeardLine();
    stopTrackingPasses(module->player, &playback.tracker);
    return end;
}
