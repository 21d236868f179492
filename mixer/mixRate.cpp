/*
 * Holds the output rate from which block sizes and ramp length derive.
 */
#include "mixer/mixRate.h"

int32_t mixRate = 44100;
