#include "tools/xmplay/ringPlayer.h"

#include <chrono>
#include <cstring>

#include "output/sdl/sdlSoundDevice.h"
#include "output/soundDevice.h"

// The sound device is the library's own device layer: the replayer renders
// the frames, and this layer is below its interface.
using namespace zym::detail;

namespace {

constexpr int32_t RING_BLOCKS = 100;
constexpr int32_t BYTES_PER_FRAME = 4;
constexpr auto POLL_PERIOD = std::chrono::milliseconds(5);

// The block under the play cursor.
int32_t cursorBlock(const RingPlayer& player) {
    const uint32_t frame = soundDevicePosition() / BYTES_PER_FRAME;
    const uint32_t ringFrames = static_cast<uint32_t>(player.blockFrames * RING_BLOCKS);
    return static_cast<int32_t>(frame % ringFrames) / player.blockFrames;
}

// Renders the next block of the replayer into the ring (silence past its
// end, or without one) and notes where it stands; the caller holds the lock.
void fillNextBlock(RingPlayer* player, std::vector<int16_t>* scratch) {
    const size_t values = 2 * static_cast<size_t>(player->blockFrames);
    HeardBlock record{false, false, 0, 0, 0.0};
    size_t rendered = 0;
    if (player->replayer != nullptr) {
        const zym::Position at = player->replayer->position();
        rendered = player->replayer->render(scratch->data(), static_cast<size_t>(player->blockFrames));
        record = {rendered > 0, rendered == 0 && player->replayer->ended(), at.order, at.row, at.seconds};
    }
    std::fill(scratch->begin() + static_cast<std::ptrdiff_t>(2 * rendered), scratch->end(), int16_t{0});
    const size_t first = static_cast<size_t>(player->fillIndex) * values;
    lockSoundRing();
    std::memcpy(player->ring.data() + first, scratch->data(), values * sizeof(int16_t));
    unlockSoundRing();
    player->blocks[static_cast<size_t>(player->fillIndex)] = record;
    player->fillIndex = (player->fillIndex + 1) % RING_BLOCKS;
}

// Every 5 ms fills the blocks the play cursor has left behind it.
void refillLoop(RingPlayer* player) {
    std::vector<int16_t> scratch(2 * static_cast<size_t>(player->blockFrames));
    while (!player->stopRequested.load(std::memory_order_acquire)) {
        {
            std::lock_guard<std::mutex> guard(player->lock);
            const int32_t cursor = cursorBlock(*player);
            while (player->fillIndex != cursor) fillNextBlock(player, &scratch);
        }
        std::this_thread::sleep_for(POLL_PERIOD);
    }
}

}  // namespace

bool openRingPlayer(RingPlayer* player, int32_t rate, std::string* reason) {
    player->rate = rate;
    player->blockFrames = (rate * 20 / 1000 + 3) & ~3;
    player->ring.assign(2 * static_cast<size_t>(player->blockFrames) * RING_BLOCKS, 0);
    player->blocks.assign(RING_BLOCKS, HeardBlock{false, false, 0, 0, 0.0});
    if (!openSoundDevice(SoundFormat{rate, 2, 16})) {
        const char* failure = soundDeviceFailure();
        *reason = failure[0] != '\0' ? failure : "the sound device could not be opened";
        return false;
    }
    playSoundRing(player->ring.data(), static_cast<uint32_t>(player->ring.size() * sizeof(int16_t)));
    player->stopRequested.store(false, std::memory_order_release);
    player->refill = std::thread(refillLoop, player);
    return true;
}

void playOnRing(RingPlayer* player, zym::Replayer* replayer) {
    std::lock_guard<std::mutex> guard(player->lock);
    player->replayer = replayer;
    restartRingAhead(player);
}

// The block under the cursor plays on as it was filled, but belongs to no
// song any more: what it held must not end the song that follows it.
void restartRingAhead(RingPlayer* player) {
    std::vector<int16_t> scratch(2 * static_cast<size_t>(player->blockFrames));
    const int32_t cursor = cursorBlock(*player);
    player->blocks[static_cast<size_t>(cursor)] = HeardBlock{false, false, 0, 0, 0.0};
    player->fillIndex = (cursor + 1) % RING_BLOCKS;
    while (player->fillIndex != cursor) fillNextBlock(player, &scratch);
}

// What is heard lies behind the cursor by the frames the device still holds.
HeardBlock heardBlock(RingPlayer* player) {
    std::lock_guard<std::mutex> guard(player->lock);
    const uint32_t ringFrames = static_cast<uint32_t>(player->blockFrames * RING_BLOCKS);
    const uint32_t taken = soundDevicePosition() / BYTES_PER_FRAME % ringFrames;
    const uint32_t heard = (taken + ringFrames - soundDeviceFramesHeld() % ringFrames) % ringFrames;
    return player->blocks[heard / static_cast<uint32_t>(player->blockFrames)];
}

void holdRingPlayer(bool held) {
    holdSoundDevice(held);
}

void closeRingPlayer(RingPlayer* player) {
    player->stopRequested.store(true, std::memory_order_release);
    if (player->refill.joinable()) player->refill.join();
    resetSoundDevice();
    closeSoundDevice();
}
