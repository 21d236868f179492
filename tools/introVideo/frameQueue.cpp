/*
 * Passes frame buffers between a filling and an emptying thread by index, without copying pixels.
 * An index goes from empty to the filling side, through full to the other side, and back to empty.
 * One lock guards both lists and the flags, while a buffer's contents are touched outside it by
 * whoever holds its index.
 */
#include "tools/introVideo/frameQueue.h"

void startFrameQueue(FrameQueue* queue, int count, std::size_t pixels) {
    std::lock_guard<std::mutex> hold(queue->lock);
    queue->buffers.assign(std::size_t(count), std::vector<std::uint16_t>(pixels));
    queue->empty.clear();
    queue->full.clear();
    for (int i = 0; i < count; ++i) {
        queue->empty.push_back(i);
    }
    queue->ended = false;
    queue->cancelled = false;
}

int takeEmptyBuffer(FrameQueue* queue) {
    std::unique_lock<std::mutex> hold(queue->lock);
    queue->changed.wait(hold, [queue] { return queue->cancelled || !queue->empty.empty(); });
    if (queue->cancelled) {
        return -1;
    }
    const int buffer = queue->empty.front();
    queue->empty.pop_front();
    return buffer;
}

void passFullBuffer(FrameQueue* queue, int buffer) {
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->full.push_back(buffer);
    }
    // Both sides wait on the same condition variable, so all are woken and each tests its own
    // condition again.
    queue->changed.notify_all();
}

int takeFullBuffer(FrameQueue* queue) {
    std::unique_lock<std::mutex> hold(queue->lock);
    queue->changed.wait(hold, [queue] { return queue->cancelled || queue->ended || !queue->full.empty(); });
    // Cancelling drops frames still waiting, whereas ending lets them be taken first: -1 then
    // comes only when full is empty.
    if (queue->cancelled || queue->full.empty()) {
        return -1;
    }
    const int buffer = queue->full.front();
    queue->full.pop_front();
    return buffer;
}

void returnEmptyBuffer(FrameQueue* queue, int buffer) {
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->empty.push_back(buffer);
    }
    queue->changed.notify_all();
}

void endFrameQueue(FrameQueue* queue) {
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->ended = true;
    }
    queue->changed.notify_all();
}

void cancelFrameQueue(FrameQueue* queue) {
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->cancelled = true;
    }
    queue->changed.notify_all();
}

bool frameQueueCancelled(FrameQueue* queue) {
    std::lock_guard<std::mutex> hold(queue->lock);
    return queue->cancelled;
}
