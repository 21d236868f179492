// The hand-over of read-back frames from the drawing thread to the encoding
// thread: a fixed pool of frame buffers going round, so that drawing runs
// ahead of encoding by at most the pool's size and nothing is allocated per
// frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct FrameQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::uint16_t>> buffers;
    std::deque<int> empty;   // buffers the drawing side may fill
    std::deque<int> full;    // buffers waiting for the encoding side, oldest first
    bool ended = false;      // no more frames will come
    bool cancelled = false;  // one side gave up: both stop
};

// Makes `count` buffers of `pixels` 5-6-5 values, all empty.
void startFrameQueue(FrameQueue* queue, int count, std::size_t pixels);

// An empty buffer to fill, waiting for one; -1 once cancelled.
int takeEmptyBuffer(FrameQueue* queue);

// Hands a filled buffer to the encoding side.
void passFullBuffer(FrameQueue* queue, int buffer);

// The oldest filled buffer, waiting for one; -1 when the queue has ended and
// is drained, or once cancelled.
int takeFullBuffer(FrameQueue* queue);

// Gives a buffer back to the drawing side once its frame is used.
void returnEmptyBuffer(FrameQueue* queue, int buffer);

// The drawing side's last word: no more frames.
void endFrameQueue(FrameQueue* queue);

// Either side's: stop now.
void cancelFrameQueue(FrameQueue* queue);

// True once cancelled.
bool frameQueueCancelled(FrameQueue* queue);
