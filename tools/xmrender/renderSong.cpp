#include "tools/xmrender/renderSong.h"

#include <algorithm>

#include "audio/offlineRender.h"
#include "song/song.h"
#include "audio/passTracker.h"
#include "tools/xmrender/audioSink.h"
#include "tools/xmrender/progressLine.h"

namespace {

// The frame where the render stops after the blocks so far: the limit, or
// the end of the last pass once the tracker has found it.
int64_t stopFrame(const RenderRequest& request) {
    int64_t end = request.tracker->endFrame.load(std::memory_order_acquire);
    return end >= 0 ? std::min(end, request.limitFrames) : request.limitFrames;
}

}  // namespace

// Each block is rendered whole (the sequencer runs inside it) and only the
// frames before the stop frame are written, so the last block is cut.
int64_t renderSong(const RenderRequest& request, AudioSink* sink, std::string* reason) {
    if (!beginOfflineRender(request.song)) {
        *reason = "not enough memory to render";
        return -1;
    }
    ProgressLine progress;
    startProgress(&progress, request.progress, request.song->songLength);
    BlockInfo info{};
    int64_t written = 0;
    bool failed = false;
    while (!failed && written < stopFrame(request)) {
        const int16_t* block = renderNextBlock(&info);
        int64_t blockEnd = std::min<int64_t>(written + outputSizes.blockFrames, stopFrame(request));
        if (blockEnd > written) failed = !writeAudioFrames(sink, block, blockEnd - written, reason);
        written = std::max(written, blockEnd);
        updateProgress(&progress, info.order, info.row, written);
    }
    finishProgress(&progress, info.order, info.row, written);
    endOfflineRender();
    return failed ? -1 : written;
}
