#include "tests/output/refillPolls.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// Position queries so far.
std::atomic<uint32_t> polls{0};

}  // namespace

void countPositionQuery() {
    polls.fetch_add(1, std::memory_order_acq_rel);
}

// A poll that starts after this call is complete once the one after it begins.
bool waitForRefillPoll() {
    uint32_t start = polls.load(std::memory_order_acquire);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (polls.load(std::memory_order_acquire) - start < 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
