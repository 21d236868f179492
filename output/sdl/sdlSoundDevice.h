// Settings of the SDL2 sound device beyond the common device operations.
#pragma once

#include <cstdint>

namespace zym::detail {

// Frames per device buffer for the next open (512 unless set; at least 1).
// SDL takes up to two buffer lengths to close a device, so tests that open
// and close it many times ask for short buffers.
void setSoundDeviceBufferFrames(int32_t frames);

// Holds playback (true) or lets it go on (false): while held the device
// plays silence and reads nothing, so the byte count and the play cursor
// stand still. Does nothing when no device plays.
void holdSoundDevice(bool held);

// Why the last open failed, in SDL's words ("" after a successful open).
const char* soundDeviceFailure();

}  // namespace zym::detail
