#include "tools/xmrender/audioSink.h"

#include <stdio.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "tools/moduleTools/systemReason.h"
#include "tools/xmrender/flacEncoder.h"
#include "tools/xmrender/stopSignals.h"

static_assert(std::endian::native == std::endian::little,
              "the WAV stream is written from the renderer's native 16-bit frames");

namespace {

constexpr int32_t CHANNELS = 2;
constexpr int32_t BYTES_PER_FRAME = 4;

// Stores value as little-endian bytes.
void putLittle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// True for a path ending in .flac (any case); every other path is WAV.
bool isFlac(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot != std::string::npos && strcasecmp(path.c_str() + dot, ".flac") == 0;
}

// libsndfile's view of the buffered file.
BufferedFile* bufferOf(void* user) {
    return static_cast<BufferedFile*>(user);
}

sf_count_t fileLength(void* user) {
    BufferedFile* file = bufferOf(user);
    return std::max<int64_t>(file->length, file->bufferStart + static_cast<int64_t>(file->gathered));
}

sf_count_t seekFile(sf_count_t offset, int whence, void* user) {
    BufferedFile* file = bufferOf(user);
    int64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? fileLength(user) : 0;
    return seekBuffered(file, base + offset) ? file->position : -1;
}

sf_count_t readFile(void* data, sf_count_t bytes, void* user) {
    int64_t count = readBuffered(bufferOf(user), data, static_cast<size_t>(bytes));
    return count < 0 ? 0 : count;
}

sf_count_t writeFile(const void* data, sf_count_t bytes, void* user) {
    return writeBuffered(bufferOf(user), data, static_cast<size_t>(bytes)) ? bytes : 0;
}

sf_count_t tellFile(void* user) {
    return bufferOf(user)->position;
}

SF_VIRTUAL_IO bufferedIo = {fileLength, seekFile, readFile, writeFile, tellFile};

// The reason for a failed write: the system's when it had one, else the
// encoder's refusal in our words.
std::string writeReason(const AudioSink* sink) {
    if (sink->out.error != 0) return "cannot write: " + systemReason(sink->out.error);
    return "cannot write: the encoder refused the audio";
}

// Puts the finished file in place; without force, never over a file that
// appeared meanwhile.
bool putInPlace(AudioSink* sink, std::string* reason) {
    const int error = publishPendingFile(&sink->pending, sink->force);
    if (error == 0) return true;
    *reason = error == EEXIST ? std::string("already exists (-f replaces it)")
                              : "cannot put the finished file in place: " + systemReason(error);
    return false;
}

// Starts a FLAC encoder over the buffered file.
bool openFlac(AudioSink* sink, std::string* reason) {
    const FlacEncoder* encoder = flacEncoder(reason);
    if (encoder == nullptr) return false;
    SF_INFO info{};
    info.samplerate = sink->rate;
    info.channels = CHANNELS;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    sink->file = encoder->openVirtual(&bufferedIo, SFM_WRITE, &info, &sink->out);
    if (sink->file == nullptr) {
        *reason = sink->out.error != 0 ? writeReason(sink) : "cannot start the encoder at this sample rate";
        return false;
    }
    return true;
}

// Opens a file's encoder over a file that gets its name once complete. Its
// temporary name, where it has one, is what a stop removes.
bool openFile(AudioSink* sink, const SinkRequest& request, std::string* reason) {
    *reason = outputRefusal(request.output, request.force);
    if (!reason->empty()) return false;
    holdStopSignals(true);  // no stop between the file's creation and its registration
    bool created = createPendingFile(request.output, ".XXXXXX.part", &sink->pending);
    int error = errno;
    if (created && !sink->pending.partPath.empty()) removeOnStop(sink->pending.partPath.c_str());
    holdStopSignals(false);
    if (!created) {
        *reason = "cannot create: " + systemReason(error);
        return false;
    }
    sink->force = request.force;
    sink->rate = request.rate;
    attachBufferedFile(&sink->out, sink->pending.fd, true);
    if (isFlac(request.output)) return openFlac(sink, reason);
    // The header's place, rewritten with the length on closing.
    sink->wavFile = true;
    uint8_t header[44];
    wavHeader(0, sink->rate, header);
    return writeBuffered(&sink->out, header, sizeof header);
}

}  // namespace

// RIFF, a 16-byte fmt chunk for PCM, and the data chunk's size.
void wavHeader(int64_t frames, int32_t rate, uint8_t header[44]) {
    uint32_t dataBytes = static_cast<uint32_t>(frames * BYTES_PER_FRAME);
    std::memcpy(header, "RIFF", 4);
    putLittle(header + 4, 36 + dataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittle(header + 16, 16, 4);
    putLittle(header + 20, 1, 2);  // PCM
    putLittle(header + 22, CHANNELS, 2);
    putLittle(header + 24, static_cast<uint32_t>(rate), 4);
    putLittle(header + 28, static_cast<uint32_t>(rate) * BYTES_PER_FRAME, 4);
    putLittle(header + 32, BYTES_PER_FRAME, 2);
    putLittle(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    putLittle(header + 40, dataBytes, 4);
}

std::string outputRefusal(const std::string& path, bool force) {
    const int problem = outputPathProblem(path, force);
    if (problem == 0) return "";
    if (problem == EISDIR) return "is a directory";
    if (problem == EEXIST) return "already exists (-f replaces it)";
    return "cannot create: " + systemReason(problem);
}

bool openAudioSink(AudioSink* sink, const SinkRequest& request, std::string* reason) {
    if (request.output != "-") {
        if (openFile(sink, request, reason)) return true;
        discardAudioSink(sink);
        return false;
    }
    attachBufferedFile(&sink->out, STDOUT_FILENO, false);
    sink->toStandardOutput = true;
    uint8_t header[44];
    wavHeader(request.streamFrames, request.rate, header);
    if (writeBuffered(&sink->out, header, sizeof header)) return true;
    *reason = writeReason(sink);
    return false;
}

bool writeAudioFrames(AudioSink* sink, const int16_t* frames, int64_t count, std::string* reason) {
    bool written = sink->file != nullptr
                       ? flacEncoder(reason)->writeFrames(sink->file, frames, count) == count &&
                             sink->out.error == 0
                       : writeBuffered(&sink->out, frames, static_cast<size_t>(count) * BYTES_PER_FRAME);
    if (!written) *reason = writeReason(sink);
    sink->frames += count;
    return written;
}

int16_t* audioFramesRoom(AudioSink* sink, int64_t count) {
    if (sink->file != nullptr) return nullptr;
    return reinterpret_cast<int16_t*>(reserveBuffered(&sink->out, static_cast<size_t>(count) * BYTES_PER_FRAME));
}

bool commitAudioFrames(AudioSink* sink, int64_t count, std::string* reason) {
    sink->frames += count;
    if (commitBuffered(&sink->out, static_cast<size_t>(count) * BYTES_PER_FRAME)) return true;
    *reason = writeReason(sink);
    return false;
}

// The encoder, or the WAV header with the final length, writes its last
// bytes through the buffer, which then goes out; only a complete file is
// put in place.
bool closeAudioSink(AudioSink* sink, std::string* reason) {
    bool finished = true;
    if (sink->file != nullptr) finished = flacEncoder(reason)->close(sink->file) == 0;
    sink->file = nullptr;
    if (sink->wavFile) {
        uint8_t header[44];
        wavHeader(sink->frames, sink->rate, header);
        finished = seekBuffered(&sink->out, 0) && writeBuffered(&sink->out, header, sizeof header);
    }
    finished = finished && flushBuffered(&sink->out) && trimBuffered(&sink->out);
    if (!finished) *reason = writeReason(sink);
    if (sink->toStandardOutput) return finished;
    sink->out.fd = -1;
    finished = finished && putInPlace(sink, reason);
    if (!finished) discardAudioSink(sink);
    removeOnStop(nullptr);
    return finished;
}

void discardAudioSink(AudioSink* sink) {
    std::string unused;
    if (sink->file != nullptr) flacEncoder(&unused)->close(sink->file);
    sink->file = nullptr;
    if (sink->toStandardOutput) {
        flushBuffered(&sink->out);
        return;
    }
    sink->out.fd = -1;
    discardPendingFile(&sink->pending);
    removeOnStop(nullptr);
}
