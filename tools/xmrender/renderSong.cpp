#include "tools/xmrender/renderSong.h"

#include <vector>

#include "tools/xmrender/audioSink.h"
#include "tools/xmrender/progressLine.h"

namespace {

// Frames asked of the replayer at a time: about a fifth of a second, well
// inside the write buffer's room.
constexpr int64_t CHUNK_FRAMES = 8192;

// Renders up to count frames into the sink: in place in its write buffer when
// it has room there (the replayer converts whole blocks straight into it),
// else through scratch. Gives the frames written, or -1 on a write error.
int64_t renderInto(zym::Replayer* replayer, AudioSink* sink, int64_t count, std::vector<int16_t>* scratch,
                   std::string* reason) {
    if (int16_t* room = audioFramesRoom(sink, count)) {
        const int64_t got = static_cast<int64_t>(replayer->render(room, static_cast<size_t>(count)));
        return got == 0 || commitAudioFrames(sink, got, reason) ? got : -1;
    }
    scratch->resize(static_cast<size_t>(2 * count));
    const int64_t got = static_cast<int64_t>(replayer->render(scratch->data(), static_cast<size_t>(count)));
    return got == 0 || writeAudioFrames(sink, scratch->data(), got, reason) ? got : -1;
}

}  // namespace

// The position after each piece is that of the frame after it; at the end,
// that of the song's last frame, on which the line ends.
bool renderSong(const RenderRequest& request, AudioSink* sink, RenderResult* result, std::string* reason) {
    zym::Replayer* replayer = request.replayer;
    ProgressLine progress;
    startProgress(&progress, request.progress, replayer->orderCount(), request.rate);
    std::vector<int16_t> scratch;
    int64_t written = 0;
    for (;;) {
        const int64_t got = renderInto(replayer, sink, CHUNK_FRAMES, &scratch, reason);
        const zym::Position at = request.progress ? replayer->position() : zym::Position{};
        if (got <= 0) {
            finishProgress(&progress, at.order, at.row, written);
            result->frames = written;
            result->cut = replayer->cutShort();
            return got == 0;
        }
        written += got;
        updateProgress(&progress, at.order, at.row, written);
    }
}
