// Placeholder until the mixer and voice control land.
#include "audio/mixer.h"
#include "audio/voice.h"
#include "audio/voiceControl.h"

Voice voices[VOICE_COUNT];
int32_t rampLength = 128;
float rampScale = 1.0f / 128;
void setMixerRate(int32_t) {}
void mixVoices(float*, int32_t) {}
void convertToPcm16(int16_t*, const float*, int32_t) {}
void applyVoiceChanges(Channel*, Sample*, Song*) {}
