#include "mixer/voice.h"

// Zero-filled at start-up; startOutput sets each slot and stepWhole.
Voice voices[VOICE_COUNT];
