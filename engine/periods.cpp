// The two period scales: linear (64 units per semitone) and Amiga.
#include "engine/periods.h"

#include <cmath>

namespace zym::detail {

namespace {

// Amiga period of note m: truncate(13.375 * 2^((132 - m) / 12)), the exponent
// in single precision, the power and the product in double precision.
int32_t amigaNotePeriod(int32_t note) {
    float exponent = float(132 - note) / 12.0f;
    return int32_t(13.375 * std::pow(2.0, double(exponent)));
}

}  // namespace

// 7680 - 64 * note - fineTune / 2, the division truncating towards zero.
int32_t linearPeriod(int32_t note, int32_t fineTune) {
    return 7680 - 64 * note - fineTune / 2;
}

// The note's period moved fineTune / 128 of the way to the neighbouring
// semitone: the higher one for a positive fine-tune (and at note 0), the lower
// one for a negative fine-tune.
int32_t amigaPeriod(int32_t note, int32_t fineTune) {
    int32_t period = amigaNotePeriod(note);
    if (fineTune >= 0 || note == 0) return period - ((period - amigaNotePeriod(note + 1)) * fineTune) / 128;
    return period + ((amigaNotePeriod(note - 1) - period) * -fineTune) / 128;
}

}  // namespace zym::detail
