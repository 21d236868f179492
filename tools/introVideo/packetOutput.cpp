/*
 * Opens an encoder with a plan's settings and carries its packets into the container, the same way
 * for picture and sound. openEncoder comes first, then encodeAndWrite for each frame, and finally
 * once with a null frame to release what the encoder held back.
 */
#include "tools/introVideo/packetOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

std::string avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool encodeAndWrite(AVCodecContext* codec, const AVFrame* frame, AVStream* stream, AVFormatContext* format,
                    std::string* reason) {
    int status = avcodec_send_frame(codec, frame);
    if (status < 0) {
        *reason = std::string("the ") + codec->codec->name + " encoder failed: " + avErrorText(status);
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    // One frame may yield no packet or several. The loop ends normally with EAGAIN, when the
    // encoder wants more input, or with end of file once drained; neither counts as a failure
    // below.
    while ((status = avcodec_receive_packet(codec, packet)) >= 0) {
        // The muxer may pick its own time base: from 1/60 to 1/1000, a timestamp of 3 becomes 50.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(format, packet);
        if (status < 0) {
            break;
        }
    }
    av_packet_free(&packet);
    if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
        *reason = avErrorText(status);
        return false;
    }
    return true;
}

bool openEncoder(AVCodecContext* codec, const AVCodec* encoder, const AVFormatContext* format,
                 const EncoderSettings& settings, std::string* reason) {
    // Must be set before avcodec_open2, which is when the encoder decides where its headers go.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    for (const auto& [key, value] : settings) {
        av_opt_set(codec, key.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN);
    }
    const int status = avcodec_open2(codec, encoder, nullptr);
    if (status < 0) {
        *reason = std::string("cannot open the ") + encoder->name + " encoder: " + avErrorText(status);
        return false;
    }
    return true;
}
