/*
 * Takes one output file from creation to release, with both tracks writing through the same format
 * context. The calls go open, one write per video frame, finish, close. A failed open, write or
 * finish leaves its resources in the writer, so closeMediaWriter has to follow failure as well as
 * success.
 */
#include "tools/introVideo/mediaWriter.h"

#include "tools/introVideo/mediaPlan.h"
#include "tools/introVideo/packetOutput.h"
#include "zym/version.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// Names the show and the program in the file's tags.
void tagFile(AVFormatContext* format) {
    av_dict_set(&format->metadata, "title", "Zymbrantic Intro", 0);
    av_dict_set(&format->metadata, "encoder", "intro-video " ZYM_VERSION, 0);
}

// Opens the file and writes the header with the muxer's settings.
bool writeHeader(MediaWriter* writer, const MediaPlan& plan, const std::string& path, std::string* reason) {
    int status = avio_open(&writer->format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
        *reason = avErrorText(status);
        return false;
    }
    // Set only after the open succeeded, so closeMediaWriter closes a file exactly when there is
    // one.
    writer->fileOpen = true;
    AVDictionary* settings = nullptr;
    for (const auto& [key, value] : plan.muxerSettings) {
        av_dict_set(&settings, key.c_str(), value.c_str(), 0);
    }
    status = avformat_write_header(writer->format, &settings);
    // The muxer leaves options it did not use in the dictionary, so it is freed before the status
    // is looked at, on both outcomes.
    av_dict_free(&settings);
    if (status < 0) {
        *reason = "cannot write the header: " + avErrorText(status);
        return false;
    }
    return true;
}

}  // namespace

// The writer is reset without releasing what it holds, so it must be new or already closed.
bool openMediaWriter(MediaWriter* writer, const MediaPlan& plan, const std::string& path, int width, int height,
                     std::string* reason) {
    *writer = MediaWriter{};
    if (avformat_alloc_output_context2(&writer->format, nullptr, plan.container.c_str(), path.c_str()) < 0) {
        *reason = "libavformat cannot write " + plan.extension + " files";
        return false;
    }
    tagFile(writer->format);
    // The header describes the streams, so both tracks must exist before it is written. The chain
    // stops at the first failure, which keeps that step's reason.
    return openVideoTrack(&writer->video, writer->format, plan.video, width, height, reason) &&
           openAudioTrack(&writer->audio, writer->format, plan.audio, reason) &&
           writeHeader(writer, plan, path, reason);
}

bool writeMediaFrame(MediaWriter* writer, const std::uint16_t* pixels, const std::int16_t* sound, int count,
                     std::string* reason) {
    return encodeVideoFrame(&writer->video, writer->format, pixels, reason) &&
           encodeAudioFrames(&writer->audio, writer->format, sound, count, reason);
}

bool finishMediaWriter(MediaWriter* writer, std::string* reason) {
    if (!finishVideoTrack(&writer->video, writer->format, reason) ||
        !finishAudioTrack(&writer->audio, writer->format, reason)) {
        return false;
    }
    // The trailer comes after both encoders are drained, since their last packets must already be
    // in the container.
    int status = av_write_trailer(writer->format);
    if (status < 0) {
        *reason = "cannot finish the file: " + avErrorText(status);
        return false;
    }
    // Cleared before the result is known: avio_closep gives up the handle even when it reports an
    // error, such as a failed final flush, and closeMediaWriter must not close it again.
    writer->fileOpen = false;
    status = avio_closep(&writer->format->pb);
    if (status < 0) {
        *reason = avErrorText(status);
        return false;
    }
    return true;
}

void closeMediaWriter(MediaWriter* writer) {
    if (writer->format != nullptr && writer->fileOpen) {
        avio_closep(&writer->format->pb);
    }
    closeVideoTrack(&writer->video);
    closeAudioTrack(&writer->audio);
    avformat_free_context(writer->format);
    *writer = MediaWriter{};
}
