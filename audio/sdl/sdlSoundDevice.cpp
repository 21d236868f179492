// The sound device on SDL2: only the audio subsystem is started. SDL's audio
// thread calls copyFromRing, which hands it the next bytes of the ring and
// counts them.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "audio/sdl/quietAlsa.h"
#include "audio/sdl/sdlSoundDevice.h"
#include "audio/soundDevice.h"

namespace {

// Frames per device buffer: about 12 ms at 44,100 Hz, fine enough for the
// refill thread's view of the play position.
Uint16 bufferFrames = 512;

SDL_AudioDeviceID device = 0;

// SDL's reason for the last failed open, kept before SDL is shut down.
char openFailure[256] = "";

// The ring and the read offset into it; set and cleared under the device
// lock, otherwise touched only by the callback.
const Uint8* ringBytes = nullptr;
uint32_t ringLength = 0;
uint32_t ringOffset = 0;

// Bytes handed to the device since playback began; written by the callback,
// read by the refill thread.
std::atomic<uint64_t> playedBytes{0};

// The largest multiple of the ring's length that fits in 32 bits: the reported
// position wraps there, so the offset inside the ring never jumps.
std::atomic<uint64_t> positionWrap{1ull << 32};

// Copies length bytes from the ring at the play offset, wrapping at its end,
// and counts them as played. Silence before playback starts.
void copyFromRing(void*, Uint8* stream, int length) {
    if (ringBytes == nullptr || ringLength == 0) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    uint32_t remaining = static_cast<uint32_t>(length);
    while (remaining > 0) {
        uint32_t piece = ringLength - ringOffset;
        piece = piece < remaining ? piece : remaining;
        std::memcpy(stream, ringBytes + ringOffset, piece);
        stream += piece;
        remaining -= piece;
        ringOffset += piece;
        if (ringOffset == ringLength) {
            ringOffset = 0;
        }
    }
    playedBytes.store(playedBytes.load(std::memory_order_relaxed) + static_cast<uint64_t>(length),
                      std::memory_order_release);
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
    return true;
}

void setSoundDeviceBufferFrames(int32_t frames) {
    bufferFrames = static_cast<Uint16>(frames < 1 ? 1 : frames > 8192 ? 8192 : frames);
}

void playSoundRing(const int16_t* ring, uint32_t bytes) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    ringBytes = reinterpret_cast<const Uint8*>(ring);
    ringLength = bytes;
    ringOffset = 0;
    positionWrap.store(bytes == 0 ? 1ull << 32 : ((1ull << 32) / bytes) * bytes, std::memory_order_relaxed);
    playedBytes.store(0, std::memory_order_release);
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
}

uint32_t soundDevicePosition() {
    uint64_t played = playedBytes.load(std::memory_order_acquire);
    return static_cast<uint32_t>(played % positionWrap.load(std::memory_order_relaxed));
}

uint64_t soundDeviceBytesPlayed() { return playedBytes.load(std::memory_order_acquire); }

// Pauses the device and, under its lock, takes the ring away from the callback.
void resetSoundDevice() {
    if (device == 0) {
        return;
    }
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    ringBytes = nullptr;
    ringLength = 0;
    ringOffset = 0;
    SDL_UnlockAudioDevice(device);
}

void closeSoundDevice() {
    if (device == 0) {
        return;
    }
    SDL_CloseAudioDevice(device);
    device = 0;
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
    if (device != 0 && ringBytes != nullptr) {
        SDL_PauseAudioDevice(device, held ? 1 : 0);
    }
}

const char* soundDeviceFailure() { return openFailure; }
