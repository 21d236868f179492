#include "tools/xmrender/audioSink.h"

#include <sndfile.h>
#include <strings.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "tools/xmrender/renderOptions.h"

static_assert(std::endian::native == std::endian::little,
              "the WAV stream is written from the renderer's native 16-bit frames");

namespace {

constexpr int32_t CHANNELS = 2;
constexpr int32_t BYTES_PER_FRAME = 4;

// Stores value as little-endian bytes.
void putLittle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The libsndfile format for a path's extension (.wav or .flac).
int formatFor(const std::string& path) {
    size_t dot = path.rfind('.');
    bool flac = dot != std::string::npos && strcasecmp(path.c_str() + dot, ".flac") == 0;
    return (flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
}

// Opens standard output and writes the stream's header.
bool openStandardOutput(AudioSink* sink, int64_t frames, std::string* reason) {
    uint8_t header[44];
    wavHeader(frames, header);
    sink->stream = stdout;
    if (std::fwrite(header, 1, sizeof header, stdout) != sizeof header) {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// RIFF, a 16-byte fmt chunk for PCM, and the data chunk's size.
void wavHeader(int64_t frames, uint8_t header[44]) {
    uint32_t dataBytes = static_cast<uint32_t>(frames * BYTES_PER_FRAME);
    std::memcpy(header, "RIFF", 4);
    putLittle(header + 4, 36 + dataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittle(header + 16, 16, 4);
    putLittle(header + 20, 1, 2);  // PCM
    putLittle(header + 22, CHANNELS, 2);
    putLittle(header + 24, RENDER_RATE, 4);
    putLittle(header + 28, RENDER_RATE * BYTES_PER_FRAME, 4);
    putLittle(header + 32, BYTES_PER_FRAME, 2);
    putLittle(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    putLittle(header + 40, dataBytes, 4);
}

bool openAudioSink(AudioSink* sink, const std::string& output, int64_t streamFrames, std::string* reason) {
    if (output == "-") return openStandardOutput(sink, streamFrames, reason);
    SF_INFO info{};
    info.samplerate = RENDER_RATE;
    info.channels = CHANNELS;
    info.format = formatFor(output);
    sink->file = sf_open(output.c_str(), SFM_WRITE, &info);
    if (sink->file == nullptr) {
        *reason = sf_strerror(nullptr);
        return false;
    }
    sink->path = output;
    return true;
}

bool writeAudioFrames(AudioSink* sink, const int16_t* frames, int64_t count, std::string* reason) {
    if (sink->file != nullptr) {
        if (sf_writef_short(sink->file, frames, count) == count) return true;
        *reason = sf_strerror(sink->file);
        return false;
    }
    size_t bytes = static_cast<size_t>(count) * BYTES_PER_FRAME;
    if (std::fwrite(frames, 1, bytes, sink->stream) == bytes) return true;
    *reason = std::strerror(errno);
    return false;
}

bool closeAudioSink(AudioSink* sink, std::string* reason) {
    bool closed = true;
    if (sink->file != nullptr) {
        closed = sf_close(sink->file) == 0;
        if (!closed) *reason = "the file could not be completed";
    } else if (sink->stream != nullptr) {
        closed = std::fflush(sink->stream) == 0;
        if (!closed) *reason = std::strerror(errno);
    }
    sink->file = nullptr;
    sink->stream = nullptr;
    return closed;
}

void discardAudioSink(AudioSink* sink) {
    std::string ignored;
    closeAudioSink(sink, &ignored);
    if (!sink->path.empty()) std::remove(sink->path.c_str());
}
