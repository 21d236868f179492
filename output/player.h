// The player: everything that plays one song, from its sequencer state and
// voices to the output buffers, the pass tracker in front of its ticks and
// the stream that feeds a sound device. Nothing of it is shared with another
// player, so any number may exist at once, each used from its own thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "engine/playback.h"
#include "output/outputState.h"
#include "song/moduleSource.h"

namespace zym::detail {

struct PassTracker;
struct Player;

// One tick of the player's song as the engine plays it (playTick).
void playSongTick(Player* player);

struct Player : Playback {
    // Where the song was read from (startOutput refuses to start without it).
    ModuleSource source = {};
    // Runs one tick: playSongTick, or a wrapper in front of it (the pass
    // tracker, the embedding interface).
    void (*tickFunction)(Player* player) = playSongTick;

    // The output buffers (output/outputState.h), and the song they are
    // filled from while a stream or a render uses them (null otherwise).
    OutputSizes outputSizes = {};
    int16_t* pcmRing = nullptr;       // ringFrames stereo 16-bit frames
    float* mixArea = nullptr;         // blockFrames stereo float frames, 16-byte aligned
    void* mixAllocation = nullptr;    // the allocation mixArea lies in
    BlockInfo* blockInfos = nullptr;  // blockCount records
    int32_t fillIndex = 0;            // the next block to fill
    Song* playingSong = nullptr;

    // The offline render (output/offlineRender.h): whether one has begun, the
    // block mixed last (-1 before the first), and whether it still waits to
    // be converted.
    bool rendering = false;
    int32_t lastBlock = -1;
    bool waiting = false;

    // The pass tracker in front of the song's ticks, while one is installed.
    PassTracker* activeTracker = nullptr;

    // The live stream (output/outputStream.h): its stop flags and the refill
    // thread, when one exists.
    std::atomic<bool> stopRequested{false};   // raised by stopOutput
    std::atomic<bool> refillBusy{false};      // raised while a block is filled
    std::atomic<bool> refillFinished{false};  // raised by the refill thread as its last act
    pthread_t refillHandle = {};
    bool refillExists = false;
    bool deviceOpen = false;
};

}  // namespace zym::detail
