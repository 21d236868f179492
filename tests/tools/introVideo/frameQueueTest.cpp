// The hand-over between the drawing and the encoding thread: frames arrive
// whole and in order through a pool that never grows, the end of the frames
// drains the queue, and either side's cancelling wakes the other wherever it
// waits. Run under ThreadSanitizer with the other threading tests.
#include "tools/introVideo/frameQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int BUFFERS = 3;
constexpr std::size_t PIXELS = 64;

// Fills `count` frames, frame k's pixels all k, ending the queue after them.
void produce(FrameQueue* queue, int count) {
    for (int k = 0; k < count; ++k) {
        const int buffer = takeEmptyBuffer(queue);
        if (buffer < 0) {
            return;
        }
        queue->buffers[std::size_t(buffer)].assign(PIXELS, std::uint16_t(k));
        passFullBuffer(queue, buffer);
    }
    endFrameQueue(queue);
}

TEST(FrameQueue, HandsEveryFrameOverInOrder) {
    FrameQueue queue;
    startFrameQueue(&queue, BUFFERS, PIXELS);
    std::thread drawing(produce, &queue, 1000);
    int expected = 0;
    int buffer = 0;
    while ((buffer = takeFullBuffer(&queue)) >= 0) {
        const std::vector<std::uint16_t>& pixels = queue.buffers[std::size_t(buffer)];
        ASSERT_EQ(pixels, std::vector<std::uint16_t>(PIXELS, std::uint16_t(expected))) << "frame " << expected;
        returnEmptyBuffer(&queue, buffer);
        ++expected;
    }
    drawing.join();
    EXPECT_EQ(expected, 1000);
    EXPECT_EQ(queue.buffers.size(), std::size_t(BUFFERS));
    EXPECT_FALSE(frameQueueCancelled(&queue));
}

TEST(FrameQueue, CancellingWakesADrawingSideWaitingForRoom) {
    FrameQueue queue;
    startFrameQueue(&queue, BUFFERS, PIXELS);
    // Nothing is taken out: the drawing side fills the pool, then waits.
    std::thread drawing(produce, &queue, 1000);
    while (true) {
        std::lock_guard<std::mutex> hold(queue.lock);
        if (queue.full.size() == std::size_t(BUFFERS)) {
            break;
        }
    }
    cancelFrameQueue(&queue);
    drawing.join();
    EXPECT_EQ(takeFullBuffer(&queue), -1) << "a cancelled queue hands nothing over";
}

TEST(FrameQueue, CancellingWakesAnEncodingSideWaitingForFrames) {
    FrameQueue queue;
    startFrameQueue(&queue, BUFFERS, PIXELS);
    int taken = 0;
    std::thread encoding([&queue, &taken] { taken = takeFullBuffer(&queue); });
    cancelFrameQueue(&queue);
    encoding.join();
    EXPECT_EQ(taken, -1);
    EXPECT_EQ(takeEmptyBuffer(&queue), -1);
}

}  // namespace
