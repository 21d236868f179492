#include "tools/introVideo/videoTrack.h"

#include "tools/introVideo/mediaPlan.h"
#include "tools/introVideo/packetOutput.h"
#include "tools/introVideo/picture565.h"
#include "tools/introVideo/videoSpan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <thread>

namespace {

// A frame of `format` with its own buffer; null when memory is short.
AVFrame* allocatePicture(int format, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        return nullptr;
    }
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        // av_frame_free also nulls the pointer, so the return below gives null for this failure
        // too.
        av_frame_free(&frame);
    }
    return frame;
}

// Tags the stream's colours: RGB as sRGB; YUV as BT.709 in the limited
// range, which is what the converter writes.
void describeColours(AVCodecContext* codec) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(codec->pix_fmt);
    const bool rgb = descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = rgb ? AVCOL_TRC_IEC61966_2_1 : AVCOL_TRC_BT709;
    codec->colorspace = rgb ? AVCOL_SPC_RGB : AVCOL_SPC_BT709;
    // JPEG means the full range, 0 to 255 in 8 bits; MPEG means the limited one, 16 to 235 for
    // luma. createConverter reads this field, so tag and pixels agree.
    codec->color_range = rgb ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
}

// The BGR-to-encoder converter, sliced over a few threads.
SwsContext* createConverter(const AVCodecContext* codec) {
    SwsContext* convert = sws_alloc_context();
    if (convert == nullptr) {
        return nullptr;
    }
    // Source and destination have the same size, so only the pixel format changes. The options
    // must be set before sws_init_context, which builds the converter from them.
    av_opt_set_int(convert, "srcw", codec->width, 0);
    av_opt_set_int(convert, "srch", codec->height, 0);
    av_opt_set_int(convert, "src_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(convert, "dstw", codec->width, 0);
    av_opt_set_int(convert, "dsth", codec->height, 0);
    av_opt_set_int(convert, "dst_format", codec->pix_fmt, 0);
    av_opt_set_int(convert, "sws_flags", SWS_BICUBIC, 0);
    // hardware_concurrency may give 0 when the count is unknown, which becomes 1 thread; 16 cores
    // are held to 8.
    av_opt_set_int(convert, "threads", std::clamp(int(std::thread::hardware_concurrency()), 1, 8), 0);
    if (sws_init_context(convert, nullptr, nullptr) < 0) {
        sws_freeContext(convert);
        return nullptr;
    }
    // Without this call swscale would use its default BT.601 matrix, and the colours would not
    // match the BT.709 tags. The source range is 1 (full), the last three values are brightness 0
    // and contrast and saturation of 1.0 in 16.16 fixed point.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(convert, bt709, 1, bt709, codec->color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0, 1 << 16,
                             1 << 16);
    return convert;
}

// Sets up and opens the encoder context; false with a reason.
bool openEncoder(VideoTrack* track, const AVCodec* encoder, const AVFormatContext* format,
                 const VideoCodecPlan& plan, int width, int height, std::string* reason) {
    AVCodecContext* codec = track->codec = avcodec_alloc_context3(encoder);
    if (codec == nullptr) {
        *reason = "not enough memory for the video encoder";
        return false;
    }
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AVPixelFormat(plan.pixelFormat);
    codec->time_base = AVRational{1, VIDEO_RATE};
    codec->framerate = AVRational{VIDEO_RATE, 1};
    codec->sample_aspect_ratio = AVRational{1, 1};
    codec->thread_count = plan.threads;
    describeColours(codec);
    return openEncoder(codec, encoder, format, plan.settings, reason);
}

// Allocates the frames and, when the encoder does not take BGR, the converter.
bool preparePictures(VideoTrack* track, std::string* reason) {
    const AVCodecContext* codec = track->codec;
    track->bgr = allocatePicture(AV_PIX_FMT_BGR24, codec->width, codec->height);
    if (codec->pix_fmt == AV_PIX_FMT_BGR24) {
        // Both pointers now name one frame. Code that fills or frees the two must compare them
        // first, as encodeVideoFrame and closeVideoTrack do.
        track->picture = track->bgr;
    } else {
        track->picture = allocatePicture(codec->pix_fmt, codec->width, codec->height);
        track->convert = createConverter(codec);
    }
    // A missing converter is an error only when the two frames differ; for BGR24 it stays null on
    // purpose.
    if (track->bgr == nullptr || track->picture == nullptr || (track->picture != track->bgr && !track->convert)) {
        *reason = std::string("cannot convert pictures for the encoder to ") + av_get_pix_fmt_name(codec->pix_fmt);
        return false;
    }
    return true;
}

}  // namespace

bool openVideoTrack(VideoTrack* track, AVFormatContext* format, const VideoCodecPlan& plan, int width, int height,
                    std::string* reason) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.encoder.c_str());
    if (encoder == nullptr) {
        *reason = "libavcodec has no encoder named " + plan.encoder;
        return false;
    }
    if (!openEncoder(track, encoder, format, plan, width, height, reason) || !preparePictures(track, reason)) {
        return false;
    }
    track->stream = avformat_new_stream(format, nullptr);
    if (track->stream == nullptr || avcodec_parameters_from_context(track->stream->codecpar, track->codec) < 0) {
        *reason = "cannot add the video stream";
        return false;
    }
    // The muxer may replace this time base when the header is written, so the stream's value can
    // later differ from the codec's.
    track->stream->time_base = track->codec->time_base;
    track->stream->avg_frame_rate = track->codec->framerate;
    track->stream->sample_aspect_ratio = track->codec->sample_aspect_ratio;
    return true;
}

// The encoder may still hold the last frames' buffers: each frame is made
// writable (given fresh buffers if so) before it is filled.
bool encodeVideoFrame(VideoTrack* track, AVFormatContext* format, const std::uint16_t* pixels,
                      std::string* reason) {
    if (av_frame_make_writable(track->bgr) < 0 ||
        (track->picture != track->bgr && av_frame_make_writable(track->picture) < 0)) {
        *reason = "not enough memory for a video frame";
        return false;
    }
    // The row stride is passed along because libavutil may pad rows beyond width * 3 bytes.
    widenToBgr(pixels, track->codec->width, track->codec->height, track->bgr->data[0], track->bgr->linesize[0]);
    if (track->convert != nullptr && sws_scale_frame(track->convert, track->picture, track->bgr) < 0) {
        *reason = "cannot convert a video frame";
        return false;
    }
    // The time base is 1/60 s, so the pts is simply the frame number: frame 90 is shown at 1.5 s.
    track->picture->pts = track->nextFrame++;
    return encodeAndWrite(track->codec, track->picture, track->stream, format, reason);
}

bool finishVideoTrack(VideoTrack* track, AVFormatContext* format, std::string* reason) {
    return encodeAndWrite(track->codec, nullptr, track->stream, format, reason);
}

void closeVideoTrack(VideoTrack* track) {
    // Freeing a shared frame through picture would leave bgr dangling and free it twice. The
    // stream is not freed here, as it belongs to the format context.
    if (track->picture != track->bgr) {
        av_frame_free(&track->picture);
    }
    av_frame_free(&track->bgr);
    sws_freeContext(track->convert);
    avcodec_free_context(&track->codec);
    *track = VideoTrack{};
}
