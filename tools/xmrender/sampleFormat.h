// The sample formats xmrender writes and how each is laid out: the WAV
// header that describes it, the bytes a frame takes, the most frames a WAV
// file's 32-bit sizes hold, and the conversion of the replayer's float
// frames (1.0 at 16-bit full scale) into stored samples.
//
//   s16  16-bit PCM, the replayer's own rounded and clipped frames;
//   s24  24-bit PCM: the float mix rounded to the nearest 24-bit step (the
//        mix x 256, exact in float) and clipped to the 24-bit range;
//   f32  32-bit IEEE float, the replayer's float frames as they are (not
//        clipped), in a WAV file only.
#pragma once

#include <cstddef>
#include <cstdint>

enum class SampleFormat { s16, s24, f32 };

struct FrameFormat {
    SampleFormat sample = SampleFormat::s16;
    int32_t channels = 2;  // 1 (mono) or 2 (stereo, left first)
};

// The longest WAV header written: RIFF, fmt with its extension size, fact, data.
constexpr size_t MOST_WAV_HEADER_BYTES = 58;

// Bytes of one sample and of one frame of format.
int32_t bytesPerSample(SampleFormat sample);
int32_t bytesPerFrame(const FrameFormat& format);

// The bytes of the WAV header for format: 44 for PCM, 58 for float (whose
// fmt chunk has the extension size and which has a fact chunk).
size_t wavHeaderBytes(const FrameFormat& format);

// Writes the header of a WAV stream of frames frames at rate into header
// (wavHeaderBytes(format) bytes). The sizes count the pad byte that follows
// data of an odd length.
void wavHeader(const FrameFormat& format, int64_t frames, int32_t rate, uint8_t header[MOST_WAV_HEADER_BYTES]);

// True when the data of frames frames in format is of an odd length, which a
// pad byte must follow.
bool wavNeedsPad(const FrameFormat& format, int64_t frames);

// The most frames of format a WAV file can hold.
int64_t maxWavFrames(const FrameFormat& format);

// A float frame value as a 24-bit sample: value x 2^23 rounded to the
// nearest (ties to even), clipped to -8388608 .. 8388607.
int32_t s24Value(float value);

// Stores count float values as samples of sample (s24 or f32), little-endian,
// into out (count x bytesPerSample(sample) bytes).
void storeSamples(SampleFormat sample, const float* values, size_t count, uint8_t* out);
