#include "mixer/loopEvents.h"

#include "mixer/voice.h"
#include "song/song.h"

namespace zym::detail {

namespace {

constexpr int64_t FRAME = int64_t{1} << 32;

// Subtracts the loop length from the whole part until it lies before the loop
// end (at once, however far past it the position is); the fraction stays. A
// voice that wraps has been round its loop.
void wrapForward(Voice* voice, const Sample& sample) {
    const int64_t loopEnd = int64_t{sample.loopStart} + sample.loopLength;
    const int64_t whole = voice->positionWhole;
    if (whole < loopEnd) return;
    // Mostly less than one loop past the end: one subtraction, no division.
    const int64_t past = whole - loopEnd;
    const int64_t wraps = past < sample.loopLength ? 1 : past / sample.loopLength + 1;
    voice->positionWhole = static_cast<int32_t>(whole - wraps * sample.loopLength);
    voice->looped = 1;
}

// Reflects the position at the loop end E (P = 2E - P - 1) and at the loop
// start S (P = 2S - P - 1), alternating until it lies inside the loop. Two
// reflections in a row move the position by twice the loop length, so runs of
// them are applied at once. The work is done in 128 bits: for a loop near the
// top of the 32-bit frame range, 2E and the positions between reflections do
// not fit a signed 64-bit 32.32 value; the final position always does.
void reflectPingPong(Voice* voice, const Sample& sample) {
    __extension__ typedef __int128 Wide;
    const Wide start = Wide{sample.loopStart} * FRAME;
    const Wide length = Wide{sample.loopLength} * FRAME;
    const Wide end = start + length;
    Wide position = voicePosition(*voice);
    bool forward = voice->direction == 1;
    position = forward ? 2 * end - position - 1 : 2 * start - position - 1;
    forward = !forward;
    for (;;) {
        if (!forward && position < start) {
            if (position < start - length)
                position += 2 * length * ((start - length - position + 2 * length - 1) / (2 * length));
            if (position >= start) break;
            position = 2 * start - position - 1;
            forward = true;
        } else if (forward && position >= end) {
            if (position >= end + length) position -= 2 * length * ((position - end - length) / (2 * length) + 1);
            if (position < end) break;
            position = 2 * end - position - 1;
            forward = false;
        } else {
            break;
        }
    }
    setVoicePosition(voice, static_cast<int64_t>(position));
    voice->direction = forward ? 1 : 2;
    voice->looped = 1;
}

}  // namespace

bool boundaryEvent(Voice* voice, const Sample& sample) {
    // A loop of no frames cannot be wrapped or reflected, and a sample without
    // data has nothing to loop: such a voice ends.
    const bool loopable = sample.loopLength > 0 && sample.data != nullptr;
    if (sample.loopMode == LOOP_FORWARD && loopable) {
        wrapForward(voice, sample);
        return true;
    }
    if (sample.loopMode == LOOP_PINGPONG && loopable) {
        reflectPingPong(voice, sample);
        return true;
    }
    voice->sample = nullptr;
    voice->positionWhole = 0;
    voice->positionFraction = 0;
    return false;
}

}  // namespace zym::detail
