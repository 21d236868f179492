#include "tools/xmplay/modulePlayer.h"

#include <unistd.h>

#include "tools/moduleTools/moduleFile.h"
#include "tools/xmplay/keyboard.h"
#include "tools/xmplay/playScreen.h"
#include "tools/xmplay/ringPlayer.h"

namespace {

constexpr int POLL_MS = 20;

struct Listening {
    zym::Replayer* replayer;
    RingPlayer* ring;
    std::string length;  // the song's length as the live line shows it
    bool paused = false;
    bool showLine = false;
};

// One pass from the start, measured with the sequencer alone.
std::string measureLength(const zym::Replayer& replayer) {
    const int64_t frames = replayer.lengthFrames();
    const int64_t bound = int64_t{zym::MAX_LENGTH_SECONDS} * replayer.sampleRate();
    return songLengthText(frames, replayer.sampleRate(), frames >= bound);
}

// Starts the song again at row 0 of order, with the pace the song has there,
// from the next block the device plays.
void startAt(Listening* listening, int32_t order) {
    std::lock_guard<std::mutex> guard(listening->ring->lock);
    listening->replayer->seekOrder(order, 0);
    restartRingAhead(listening->ring);
}

// Acts on one key; true when playing this module ends, with how in *end.
bool actOnKey(Listening* listening, Key key, const HeardBlock& heard, PlayEnd* end) {
    const int32_t last = listening->replayer->orderCount() > 0 ? listening->replayer->orderCount() - 1 : 0;
    switch (key) {
    case Key::quit: *end = PlayEnd::quit; return true;
    case Key::nextModule: *end = PlayEnd::nextModule; return true;
    case Key::previousModule: *end = PlayEnd::previousModule; return true;
    case Key::pause:
        listening->paused = !listening->paused;
        holdRingPlayer(listening->paused);
        return false;
    case Key::nextOrder:
    case Key::previousOrder: {
        int32_t order = heard.order + (key == Key::nextOrder ? 1 : -1);
        startAt(listening, order < 0 ? 0 : order > last ? last : order);
        return false;
    }
    }
    return false;
}

// Shows what is heard until the song's end, a key or a stop signal. What is
// heard is read again after the keys, so that a pause shows the position it
// holds.
PlayEnd playUntilDone(Listening* listening) {
    HeardBlock shown{false, false, 0, 0, -1.0};
    bool shownPaused = false;
    while (stopSignal() == 0) {
        PlayEnd end = PlayEnd::quit;
        for (Key key : readKeys(POLL_MS)) {
            if (actOnKey(listening, key, heardBlock(listening->ring), &end)) return end;
        }
        const HeardBlock heard = heardBlock(listening->ring);
        if (heard.ended) return PlayEnd::songEnded;
        const bool changed = heard.song && (heard.order != shown.order || heard.row != shown.row ||
                                            static_cast<int64_t>(heard.seconds * 10) !=
                                                static_cast<int64_t>(shown.seconds * 10) ||
                                            listening->paused != shownPaused);
        if (changed) {
            shown = heard;
            shownPaused = listening->paused;
            if (listening->showLine)
                showHeard(shown, listening->replayer->orderCount(), listening->length, shownPaused);
        }
    }
    return PlayEnd::quit;
}

}  // namespace

PlayEnd playModule(ModuleFile* module, const PlayOptions& options, RingPlayer* ring) {
    zym::Replayer& replayer = module->replayer;
    replayer.setInterpolation(options.interpolation);
    Listening listening{&replayer, ring, measureLength(replayer)};
    replayer.setPasses(options.loop ? 0 : 1);
    replayer.seekOrder(0, 0);
    listening.showLine = isatty(STDOUT_FILENO) == 1;
    playOnRing(ring, &replayer);
    const PlayEnd end = playUntilDone(&listening);
    playOnRing(ring, nullptr);
    if (listening.paused) holdRingPlayer(false);
    if (listening.showLine) endHeardLine();
    return end;
}
