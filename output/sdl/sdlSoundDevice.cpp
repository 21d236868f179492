// The sound device on SDL2: only the audio subsystem is started. SDL's audio
// thread calls copyFromRing, which hands it the next bytes of the ring and
// counts them.
#include <SDL.h>

#include <atomic>

#include "output/deviceRing.h"
#include "output/sdl/quietAlsa.h"
#include "output/sdl/sdlSoundDevice.h"
#include "output/soundDevice.h"

namespace zym::detail {

namespace {

// Frames per device buffer: about 12 ms at 44,100 Hz, fine enough for the
// refill thread's view of the play position.
Uint16 bufferFrames = 512;

SDL_AudioDeviceID device = 0;

// SDL's reason for the last failed open, kept before SDL is shut down.
char openFailure[256] = "";

// The ring and the device's place in it; attached and detached under the
// device lock, otherwise read only by the callback.
DeviceRing ring;

// What the open device holds behind its count of frames taken, set when it
// opens.
std::atomic<uint32_t> framesHeld{0};

// SDL's audio callback: the next length bytes of the ring, counted as played.
void copyFromRing(void*, Uint8* stream, int length) {
    readDeviceRing(&ring, stream, static_cast<uint32_t>(length));
}

// Starts SDL's audio subsystem alone, with SDL's signal handlers left out.
bool startAudioSubsystem() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    silenceAlsaErrors();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Stops the audio subsystem, and SDL as a whole when nothing else of it is in
// use, which also lets go of what SDL set up on the side (its D-Bus link).
void stopAudioSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

// Frames a device opened with `granted` holds behind its count: between the
// buffer SDL's audio thread has just filled from the ring and the one the
// driver is playing out, the listener is on average about one buffer behind.
// SDL 2 reports no latency of its drivers or of a sound server beyond that.
// Its dummy and disk drivers are done with a buffer once it is filled.
uint32_t framesHeldBy(const SDL_AudioSpec& granted) {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0)) {
        return 0;
    }
    return granted.samples;
}

}  // namespace

// Keeps SDL's reason for a failure.
void keepFailure() {
    SDL_strlcpy(openFailure, SDL_GetError(), sizeof openFailure);
}

// Opens the default output device, paused; SDL converts if the device wants
// another format.
bool openSoundDevice(const SoundFormat& format) {
    if (device != 0 || format.channels != 2 || format.bitsPerSample != 16 || format.framesPerSecond <= 0) {
        return false;
    }
    openFailure[0] = '\0';
    if (!startAudioSubsystem()) {
        keepFailure();
        return false;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = format.framesPerSecond;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames;
    wanted.callback = copyFromRing;
    SDL_AudioSpec granted = {};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, 0);
    if (device == 0) {
        keepFailure();
        stopAudioSubsystem();
        return false;
    }
    framesHeld.store(framesHeldBy(granted));
    return true;
}

void setSoundDeviceBufferFrames(int32_t frames) {
    bufferFrames = static_cast<Uint16>(frames < 1 ? 1 : frames > 8192 ? 8192 : frames);
}

void playSoundRing(const int16_t* pcm, uint32_t bytes) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    attachDeviceRing(&ring, pcm, bytes, 0);
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
}

uint32_t soundDevicePosition() {
    return deviceRingPosition(&ring);
}

uint64_t soundDeviceBytesPlayed() {
    return deviceRingBytesPlayed(&ring);
}

uint32_t soundDeviceFramesHeld() {
    return device != 0 ? framesHeld.load() : 0;
}

// Pauses the device and, under its lock, takes the ring away from the callback.
void resetSoundDevice() {
    if (device == 0) {
        return;
    }
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    detachDeviceRing(&ring);
    SDL_UnlockAudioDevice(device);
}

void closeSoundDevice() {
    if (device == 0) {
        return;
    }
    SDL_CloseAudioDevice(device);
    device = 0;
    framesHeld.store(0);
    stopAudioSubsystem();
}

void lockSoundRing() {
    if (device != 0) {
        SDL_LockAudioDevice(device);
    }
}

void unlockSoundRing() {
    if (device != 0) {
        SDL_UnlockAudioDevice(device);
    }
}

void holdSoundDevice(bool held) {
    if (device != 0 && ring.bytes != nullptr) {
        SDL_PauseAudioDevice(device, held ? 1 : 0);
    }
}

const char* soundDeviceFailure() {
    return openFailure;
}

}  // namespace zym::detail
