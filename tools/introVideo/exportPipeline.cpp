#include "tools/introVideo/exportPipeline.h"

#include "app/timeline.h"
#include "tools/introVideo/frameQueue.h"
#include "tools/introVideo/introAudio.h"
#include "tools/introVideo/mediaWriter.h"
#include "tools/introVideo/progressBar.h"
#include "tools/introVideo/videoPicture.h"
#include "tools/offscreen/frameReadback.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Frames in flight between drawing and collecting, and between collecting
// and encoding: four of the intro's own size, fewer of a large picture, so
// that the frames waiting for the encoder take about 48 MB at most, but never
// fewer than two frames.
constexpr int READBACK_DEPTH = 2;
constexpr int MOST_QUEUED_FRAMES = 4;
constexpr int LEAST_QUEUED_FRAMES = 2;
constexpr std::size_t QUEUED_BYTES = 48u << 20;

// The frames handed over that may wait for the encoder, for pictures of
// `pixels` 5-6-5 values.
int queuedFramesFor(std::size_t pixels) {
    const std::size_t frames = QUEUED_BYTES / std::max<std::size_t>(1, pixels * sizeof(std::uint16_t));
    return int(std::clamp<std::size_t>(frames, LEAST_QUEUED_FRAMES, MOST_QUEUED_FRAMES));
}

// What the encoding thread reports.
struct EncodeState {
    std::atomic<std::int64_t> encoded{0};
    std::atomic<bool> finished{false};
    bool failed = false;
    bool completed = false;  // the file's end is written
    std::string reason;
};

bool stopRaised(const ExportJob& job) {
    return job.stopSignal != nullptr && job.stopSignal->load() != 0;
}

// The encoding thread: every frame handed over, with its sound, then the
// file's end. Stops early on a failure (cancelling the queue) or a stop.
void encodeFrames(const ExportJob& job, FrameQueue* queue, EncodeState* state) {
    std::vector<std::int16_t> sound(std::size_t(AUDIO_FRAMES_PER_VIDEO_FRAME) * 2);
    int buffer = 0;
    while ((buffer = takeFullBuffer(queue)) >= 0) {
        readIntroAudio(job.audio, sound.data(), AUDIO_FRAMES_PER_VIDEO_FRAME);
        const bool written = writeMediaFrame(job.writer, queue->buffers[std::size_t(buffer)].data(), sound.data(),
                                             AUDIO_FRAMES_PER_VIDEO_FRAME, &state->reason);
        returnEmptyBuffer(queue, buffer);
        if (!written) {
            state->failed = true;
            cancelFrameQueue(queue);
            break;
        }
        state->encoded.fetch_add(1);
    }
    if (!state->failed && !frameQueueCancelled(queue) && !stopRaised(job)) {
        state->completed = finishMediaWriter(job.writer, &state->reason);
        state->failed = !state->completed;
    }
    state->finished.store(true);
}

// Collects the oldest frame asked for into an empty buffer and hands it
// over; false when the queue was cancelled or the read-back failed (which
// raises readbackFailed).
bool handOverFrame(FrameReadback* readback, FrameQueue* queue, bool* readbackFailed) {
    const int buffer = takeEmptyBuffer(queue);
    if (buffer < 0) {
        return false;
    }
    if (!collectFrame(readback, queue->buffers[std::size_t(buffer)].data())) {
        returnEmptyBuffer(queue, buffer);
        *readbackFailed = true;
        return false;
    }
    passFullBuffer(queue, buffer);
    return true;
}

// Draws the span's frames and hands them over, oldest first; false when it
// had to stop early.
bool drawFrames(const ExportJob& job, FrameQueue* queue, const EncodeState& state, bool* readbackFailed) {
    FrameReadback readback;
    startFrameReadback(&readback, job.picture->width, job.picture->height, READBACK_DEPTH);
    bool going = true;
    for (std::int64_t k = 0; going && k < job.span.frameCount; ++k) {
        drawVideoFrame(*job.picture);
        // Frame k is being drawn while frame k - READBACK_DEPTH is collected.
        if (readbackFull(&readback)) {
            going = handOverFrame(&readback, queue, readbackFailed);
        }
        requestFrame(&readback);
        going = going && !stopRaised(job);
        if (job.progress != nullptr) {
            updateProgressBar(job.progress, state.encoded.load());
        }
    }
    while (going && readbackPending(&readback)) {
        going = handOverFrame(&readback, queue, readbackFailed);
    }
    stopFrameReadback(&readback);
    return going;
}

}  // namespace

ExportOutcome runExport(const ExportJob& job, std::string* reason) {
    skipFrames(std::uint64_t(job.span.firstFrame));
    FrameQueue queue;
    const std::size_t pixels = std::size_t(job.picture->width) * std::size_t(job.picture->height);
    startFrameQueue(&queue, queuedFramesFor(pixels), pixels);
    EncodeState state;
    bool readbackFailed = false;
    std::thread encoder(encodeFrames, std::cref(job), &queue, &state);
    if (drawFrames(job, &queue, state, &readbackFailed)) {
        endFrameQueue(&queue);
    } else {
        cancelFrameQueue(&queue);
    }
    while (!state.finished.load()) {
        if (job.progress != nullptr) {
            updateProgressBar(job.progress, state.encoded.load());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    encoder.join();
    if (job.progress != nullptr) {
        finishProgressBar(job.progress, state.encoded.load());
    }
    if (state.completed) {
        return ExportOutcome::complete;
    }
    if (state.failed || readbackFailed) {
        *reason = state.failed ? state.reason : "cannot read the drawn frames back from OpenGL";
        return ExportOutcome::failed;
    }
    return ExportOutcome::stopped;
}
