/*
 * Defines the zero-initialised sample record, shared by the whole program.
 */
#include "song/song.h"

Sample emptySample = {};
