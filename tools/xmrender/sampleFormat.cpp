#include "tools/xmrender/sampleFormat.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_IEEE_FLOAT = 3;
// What RIFF's and data's 32-bit sizes allow.
constexpr int64_t LARGEST_CHUNK = 0xFFFFFFFF;

// Stores value as little-endian bytes.
void putLittle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bytes of frames frames' data, without the pad byte.
int64_t dataBytes(const FrameFormat& format, int64_t frames) {
    return frames * bytesPerFrame(format);
}

}  // namespace

int32_t bytesPerSample(SampleFormat sample) {
    return sample == SampleFormat::s16 ? 2 : sample == SampleFormat::s24 ? 3 : 4;
}

int32_t bytesPerFrame(const FrameFormat& format) {
    return bytesPerSample(format.sample) * format.channels;
}

size_t wavHeaderBytes(const FrameFormat& format) {
    return format.sample == SampleFormat::f32 ? MOST_WAV_HEADER_BYTES : 44;
}

// RIFF; a 16-byte fmt chunk for PCM, or an 18-byte one (extension size 0)
// and a fact chunk with the frame count for float; the data chunk's size.
void wavHeader(const FrameFormat& format, int64_t frames, int32_t rate, uint8_t header[MOST_WAV_HEADER_BYTES]) {
    const bool floating = format.sample == SampleFormat::f32;
    const uint32_t data = static_cast<uint32_t>(dataBytes(format, frames));
    const uint32_t pad = wavNeedsPad(format, frames) ? 1 : 0;
    const uint32_t headerBytes = static_cast<uint32_t>(wavHeaderBytes(format));
    const uint32_t frameBytes = static_cast<uint32_t>(bytesPerFrame(format));
    std::memcpy(header, "RIFF", 4);
    putLittle(header + 4, headerBytes - 8 + data + pad, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittle(header + 16, floating ? 18 : 16, 4);
    putLittle(header + 20, floating ? FORMAT_IEEE_FLOAT : FORMAT_PCM, 2);
    putLittle(header + 22, static_cast<uint32_t>(format.channels), 2);
    putLittle(header + 24, static_cast<uint32_t>(rate), 4);
    putLittle(header + 28, static_cast<uint32_t>(rate) * frameBytes, 4);
    putLittle(header + 32, frameBytes, 2);
    putLittle(header + 34, static_cast<uint32_t>(8 * bytesPerSample(format.sample)), 2);
    uint8_t* at = header + 36;
    if (floating) {
        putLittle(at, 0, 2);  // no extension
        std::memcpy(at + 2, "fact", 4);
        putLittle(at + 6, 4, 4);
        putLittle(at + 10, static_cast<uint32_t>(frames), 4);
        at += 14;
    }
    std::memcpy(at, "data", 4);
    putLittle(at + 4, data, 4);
}

bool wavNeedsPad(const FrameFormat& format, int64_t frames) {
    return dataBytes(format, frames) % 2 != 0;
}

// The data, its pad byte and the header after RIFF's size must fit RIFF's
// 32-bit size.
int64_t maxWavFrames(const FrameFormat& format) {
    const int64_t room = LARGEST_CHUNK - static_cast<int64_t>(wavHeaderBytes(format) - 8);
    const int64_t frameBytes = bytesPerFrame(format);
    return (room - (frameBytes % 2 != 0 ? 1 : 0)) / frameBytes;
}

// The product is exact in double (a power of two), and so is the clip; the
// one rounding is that of adding 1.5 x 2^52, where a double's steps are
// whole numbers: to the nearest, ties to even, as nearbyint rounds, without
// a call into the maths library for every sample (the same result for every
// float, checked over all of them; NaN gives the lowest value).
int32_t s24Value(float value) {
    constexpr double ROUNDER = 6755399441055744.0;
    const double scaled = static_cast<double>(value) * 8388608.0;
    const double clipped = scaled >= 8388607.0 ? 8388607.0 : scaled > -8388608.0 ? scaled : -8388608.0;
    return static_cast<int32_t>((clipped + ROUNDER) - ROUNDER);
}

void storeSamples(SampleFormat sample, const float* values, size_t count, uint8_t* out) {
    static_assert(std::endian::native == std::endian::little, "float samples are stored as they lie in memory");
    if (sample == SampleFormat::f32) {
        std::memcpy(out, values, count * sizeof(float));
        return;
    }
    for (size_t i = 0; i < count; ++i) putLittle(out + 3 * i, static_cast<uint32_t>(s24Value(values[i])), 3);
}
