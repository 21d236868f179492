// Many replayers at once: eight on eight threads, each a different song at a
// different rate, render exactly what each renders alone, and so do two
// whose calls alternate on one thread. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "tests/zym/replayerModules.h"
#include "zym/replayer.h"

using namespace replayertest;

namespace {

constexpr int RATES[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000};

// Song k of eight: each plays other notes, effects and orders.
std::vector<uint8_t> songNumber(int k) {
    XmModule module = toneModule({0, static_cast<uint8_t>(k % 3), 1, 2}, 3);
    putEffect(&module, 1, 1, 0xA, static_cast<uint8_t>(0x10 * (k % 4 + 1)));
    putEffect(&module, 2, 2, 0x4, static_cast<uint8_t>(0x40 + k));
    if (k % 2 == 1) putEffect(&module, 0, 3, 0xF, static_cast<uint8_t>(90 + 10 * k));
    module.patterns[0].cells[0].note = static_cast<uint8_t>(40 + k);
    return writeXm(module);
}

// Two passes of a song at a rate, in calls of chunk frames.
std::vector<int16_t> twoPasses(const std::vector<uint8_t>& bytes, int rate, size_t chunk) {
    zym::Replayer replayer;
    if (!replayer.loadMemory(bytes.data(), bytes.size(), rate)) return {};
    replayer.setPasses(2);
    return renderAll<int16_t>(&replayer, int64_t{1} << 40, chunk);
}

TEST(ReplayerThreads, EightOnEightThreadsRenderWhatEachRendersAlone) {
    std::vector<std::vector<uint8_t>> songs;
    std::vector<std::vector<int16_t>> alone;
    for (int k = 0; k < 8; ++k) {
        songs.push_back(songNumber(k));
        alone.push_back(twoPasses(songs.back(), RATES[k], 4096));
        ASSERT_GT(alone.back().size(), 1000u) << "song " << k;
    }
    std::vector<std::vector<int16_t>> together(8);
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            together[static_cast<size_t>(k)] = twoPasses(songs[static_cast<size_t>(k)], RATES[k], 997);
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(together[k], alone[k]) << "song " << k << " at " << RATES[k];
}

TEST(ReplayerThreads, TwoTakingTurnsOnOneThreadRenderWhatEachRendersAlone) {
    const std::vector<uint8_t> first = songNumber(1), second = songNumber(6);
    const std::vector<int16_t> firstAlone = twoPasses(first, 22050, 500);
    const std::vector<int16_t> secondAlone = twoPasses(second, 96000, 500);
    zym::Replayer a, b;
    ASSERT_TRUE(a.loadMemory(first.data(), first.size(), 22050));
    ASSERT_TRUE(b.loadMemory(second.data(), second.size(), 96000));
    a.setPasses(2);
    b.setPasses(2);
    std::vector<int16_t> fromA, fromB, piece(2 * 700);
    for (bool going = true; going;) {
        const size_t gotA = a.render(piece.data(), 300);
        fromA.insert(fromA.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(2 * gotA));
        const size_t gotB = b.render(piece.data(), 700);
        fromB.insert(fromB.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(2 * gotB));
        going = gotA > 0 || gotB > 0;
    }
    EXPECT_EQ(fromA, firstAlone);
    EXPECT_EQ(fromB, secondAlone);
}

}  // namespace
