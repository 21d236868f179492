// Arbitrary bytes through the library's interface, as a program embedding it
// would use it: loaded at a rate and with a profile and interpolation that the
// bytes choose, measured (within a bound of 20 seconds of song, and for one
// input in eight the whole pass, up to the 30-minute bound), rendered in both
// formats, started at an order (one input in eight: the way there may take
// 30 minutes of song too), sought to a time and asked where it stands. No crash,
// no undefined behaviour, no leak, no frame that is not finite, no call that
// takes longer than the fuzzer's time limit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zym/replayer.h"

namespace {

constexpr int RATES[] = {8000, 22050, 44100, 48000, 96000, 192000};
constexpr zym::Interpolation INTERPOLATIONS[] = {zym::Interpolation::nearest, zym::Interpolation::linear,
                                                 zym::Interpolation::cubic, zym::Interpolation::sinc};
constexpr size_t FRAMES = 2048;

// A choice from the bytes that the reader never looks at (the 17th byte is
// the signature's last, the ones after it the title's).
uint8_t choice(const uint8_t* data, size_t size) {
    return size > 20 ? data[20] : 0;
}

// Stops the run at the first frame that is not finite.
void checkFinite(const std::vector<float>& frames, size_t count, const char* where) {
    for (size_t i = 0; i < 2 * count; ++i) {
        if (!std::isfinite(frames[i])) {
            std::fprintf(stderr, "a frame that is not finite %s\n", where);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t pick = choice(data, size);
    zym::Replayer replayer;
    const zym::LoadOptions options{RATES[pick % 6],
                                   (pick & 0x40) != 0 ? zym::Profile::intro : zym::Profile::tracker};
    if (!replayer.loadMemory(data, size, options)) return 0;
    replayer.setInterpolation(INTERPOLATIONS[(pick >> 3) & 3]);
    replayer.setMaxTime(20.0);
    if (replayer.plannedFrames() < 0) std::abort();
    if ((size & 7) == 3 && replayer.lengthFrames() < 0) std::abort();
    replayer.setPasses(0);
    std::vector<float> floats(2 * FRAMES);
    std::vector<int16_t> pcm(2 * FRAMES);
    checkFinite(floats, replayer.render(floats.data(), FRAMES), "from the start");
    replayer.render(pcm.data(), FRAMES);
    replayer.position();
    if ((size & 7) == 5) replayer.seekOrder(replayer.orderCount() / 2, 0);
    checkFinite(floats, replayer.render(floats.data(), FRAMES), "after a start at an order");
    replayer.seek(0.25);
    replayer.setStereoSeparation(pick);
    replayer.setChannelMuted(pick % 4, true);
    checkFinite(floats, replayer.render(floats.data(), FRAMES), "after a seek");
    replayer.position();
    return 0;
}
