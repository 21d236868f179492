// A fixed mixing workload for instruction counting (for instance under
// valgrind --tool=callgrind): mixerProfile forward|pingpong|ramped|short|silent
// [calls]; short mixes 16-frame loops (a span ends every few frames), silent
// voices at level 0. ZYM_MIXER_ISA picks the instruction set.
#include "mixer/mixer.h"
#include "benchVoices.h"
#include "song/song.h"

#include <memory>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zym::detail;

int main(int argc, char** argv) {
    const char* workload = argc > 1 ? argv[1] : "forward";
    const int calls = argc > 2 ? std::atoi(argv[2]) : 200;
    const bool ramped = std::strcmp(workload, "ramped") == 0;
    const uint8_t loopMode = std::strcmp(workload, "pingpong") == 0 ? LOOP_PINGPONG : LOOP_FORWARD;
    const uint32_t loopFrames = std::strcmp(workload, "short") == 0 ? 16 : 0;
    auto mixer = std::make_unique<Mixer>();
    setMixerRate(mixer.get(), 44100);
    mixbench::setUpVoices(mixer.get(), 64, loopMode, loopFrames, std::strcmp(workload, "silent") == 0);
    const int32_t frames = ramped ? mixer->rampLength : 882;
    std::vector<float> span(2 * static_cast<size_t>(frames));
    for (int call = 0; call < calls; ++call) {
        if (ramped) mixbench::moveTargets(mixer.get(), 64, call & 1);
        mixVoices(mixer.get(), span.data(), frames);
    }
    // The checksum keeps the work observable.
    float sum = 0.0f;
    for (float value : span) sum += value;
    return sum == 12345.0f ? 1 : 0;
}
