#include "tools/xmrender/renderSong.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "output/offlineRender.h"
#include "output/passTracker.h"
#include "output/player.h"
#include "song/song.h"
#include "tools/xmrender/audioSink.h"
#include "tools/xmrender/progressLine.h"

using namespace zym::detail;

namespace {

// The frame where the render stops: the main part, then the fade.
int64_t stopFrame(const RenderRequest& request) {
    return mainEndFrame(request) + request.length.fadeFrames;
}

// The fade's level at its k-th frame of count: half a cosine from 1 down to
// exactly 0 at the last frame, with no corner where it begins or ends.
double fadeLevel(int64_t k, int64_t count) {
    return 0.5 * (1.0 + std::cos(std::numbers::pi * static_cast<double>(k + 1) / static_cast<double>(count)));
}

// Scales count frames of the mix that begin at frame first: by the gain,
// and inside the fade by its level as well.
void shapeLevels(const RenderRequest& request, float* span, int64_t first, int64_t count, double gain) {
    int64_t fadeStart = mainEndFrame(request);
    bool fading = request.length.fadeFrames > 0 && first + count > fadeStart;
    if (gain == 1.0 && !fading) return;
    for (int64_t i = 0; i < count; ++i) {
        int64_t frame = first + i;
        double level = frame >= fadeStart ? gain * fadeLevel(frame - fadeStart, request.length.fadeFrames) : gain;
        float factor = static_cast<float>(level);
        span[2 * i] *= factor;
        span[2 * i + 1] *= factor;
    }
}

// Ends the progress line on the row of the last frame written.
void finishLine(ProgressLine* progress, const RenderRequest& request, const BlockInfo& info, int64_t written) {
    int32_t order = info.order, row = info.row;
    rowAtFrame(request.tracker, written - 1, &order, &row);
    finishProgress(progress, order, row, written);
}

// Converts the mixed block's first count frames into the sink: straight into
// its write buffer when it has room there, else through the ring.
bool writeFrames(Player* player, AudioSink* sink, int64_t count, std::string* reason) {
    int16_t* room = audioFramesRoom(sink, count);
    if (room == nullptr) return writeAudioFrames(sink, convertMixedBlock(player), count, reason);
    convertMixedBlockInto(player, room, static_cast<int32_t>(count));
    return commitAudioFrames(sink, count, reason);
}

}  // namespace

int64_t mainEndFrame(const RenderRequest& request) {
    const RenderLength& length = request.length;
    if (length.askedFrames >= 0) return std::min(length.askedFrames, length.boundFrames);
    int64_t end = request.tracker->endFrame.load(std::memory_order_acquire);
    return end >= 0 ? std::min(end, length.boundFrames) : length.boundFrames;
}

bool cutByBound(const RenderRequest& request) {
    const RenderLength& length = request.length;
    if (length.askedFrames >= 0) return length.askedFrames > length.boundFrames;
    int64_t end = request.tracker->endFrame.load(std::memory_order_acquire);
    return end < 0 || end > length.boundFrames;
}

// Each block is mixed whole (the sequencer runs inside it) and only the
// frames before the stop frame are written, so the last block is cut. The
// stop frame is known once the block that holds it has been mixed.
bool renderSong(const RenderRequest& request, AudioSink* sink, RenderResult* result, std::string* reason) {
    Player* player = request.player;
    if (!beginOfflineRender(player)) {
        *reason = "not enough memory to render";
        return false;
    }
    double gain = std::pow(10.0, request.gainDb / 20.0);
    ProgressLine progress;
    startProgress(&progress, request.progress, player->song->songLength, request.rate);
    BlockInfo info{};
    int64_t written = 0;
    bool failed = false;
    while (!failed && written < stopFrame(request)) {
        float* span = mixNextBlockOnly(player, &info);
        int64_t count = std::min<int64_t>(player->outputSizes.blockFrames, stopFrame(request) - written);
        shapeLevels(request, span, written, count, gain);
        failed = !writeFrames(player, sink, count, reason);
        written += count;
        updateProgress(&progress, info.order, info.row, written);
    }
    finishLine(&progress, request, info, written);
    endOfflineRender(player);
    result->frames = written;
    result->cut = cutByBound(request);
    return !failed;
}
