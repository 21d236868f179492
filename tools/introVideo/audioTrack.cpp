/*
 * Turns 16-bit stereo song frames into encoded sound in the container. Opening sets up the
 * encoder, the converter and the queue, then adds the stream. Each batch of sound is converted
 * into the pending queue, and encodePending takes it out again in pieces of at most frameSize,
 * stamped from nextFrame. Finishing flushes the converter, then the queue, then the encoder, in
 * that order because each stage feeds the next.
 */
#include "tools/introVideo/audioTrack.h"

#include "tools/introVideo/mediaPlan.h"
#include "tools/introVideo/packetOutput.h"
#include "tools/introVideo/videoSpan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace {

// Frames per encoder frame when the encoder takes any number.
constexpr int FREE_FRAME_SIZE = 1024;

// The encoder's sample format nearest to 16-bit interleaved.
AVSampleFormat sampleFormatFor(const AVCodec* encoder) {
    const AVSampleFormat preferred[] = {AV_SAMPLE_FMT_S16,  AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32,
                                        AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_FLT,  AV_SAMPLE_FMT_FLTP};
    // Without a list there is nothing to choose from, so the song's own 16-bit interleaved format
    // is tried.
    if (encoder->sample_fmts == nullptr) {
        return AV_SAMPLE_FMT_S16;
    }
    // The outer loop runs over our preferences, so their order wins over the encoder's: a list of
    // FLTP, S16P gives S16P.
    for (AVSampleFormat wanted : preferred) {
        for (const AVSampleFormat* format = encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
            if (*format == wanted) {
                return wanted;
            }
        }
    }
    return encoder->sample_fmts[0];
}

// Sets up and opens the encoder context; false with a reason.
bool openEncoder(AudioTrack* track, const AVCodec* encoder, const AVFormatContext* format,
                 const AudioCodecPlan& plan, std::string* reason) {
    // The context is stored in the track at once, so that closeAudioTrack can free it if a later
    // step fails.
    AVCodecContext* codec = track->codec = avcodec_alloc_context3(encoder);
    if (codec == nullptr) {
        *reason = "not enough memory for the audio encoder";
        return false;
    }
    codec->sample_fmt = sampleFormatFor(encoder);
    codec->sample_rate = plan.sampleRate;
    codec->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    // One tick is one sound frame at the encoder's rate, which lets nextFrame serve directly as
    // the timestamp.
    codec->time_base = AVRational{1, plan.sampleRate};
    codec->bit_rate = plan.bitRate;
    // The type of the first argument selects another overload here; this is not recursion.
    if (!openEncoder(codec, encoder, format, plan.settings, reason)) {
        return false;
    }
    // The encoder sets frame_size while it is being opened, so it can be read only from here on.
    const bool anySize = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || codec->frame_size <= 0;
    track->frameSize = anySize ? FREE_FRAME_SIZE : codec->frame_size;
    return true;
}

// The converter from the song's frames and the queue.
bool prepareBuffers(AudioTrack* track, std::string* reason) {
    AVCodecContext* codec = track->codec;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The output layout, format and rate come first in this call, and the input's follow.
    if (swr_alloc_set_opts2(&track->convert, &codec->ch_layout, codec->sample_fmt, codec->sample_rate, &stereo,
                            AV_SAMPLE_FMT_S16, AUDIO_RATE, 0, nullptr) < 0 ||
        swr_init(track->convert) < 0) {
        *reason = "cannot convert the sound for the encoder";
        return false;
    }
    // Room for four encoder frames is only a starting size, as the queue grows when a write needs
    // more.
    track->pending = av_audio_fifo_alloc(codec->sample_fmt, codec->ch_layout.nb_channels, track->frameSize * 4);
    if (track->pending == nullptr) {
        *reason = "not enough memory for the sound";
        return false;
    }
    return true;
}

// A frame of `count` frames in the encoder's format with its own buffer;
// null when memory is short.
AVFrame* soundFrame(const AVCodecContext* codec, int count) {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        return nullptr;
    }
    // The count, format and channel layout must be set before av_frame_get_buffer, which works out
    // the buffer's size from them.
    frame->nb_samples = count;
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0) {
        // This also sets frame to null, so the return below reports the failure.
        av_frame_free(&frame);
    }
    return frame;
}

// Encodes one encoder frame of `count` frames from the queue.
bool encodePending(AudioTrack* track, AVFormatContext* format, int count, std::string* reason) {
    AVFrame* frame = soundFrame(track->codec, count);
    if (frame == nullptr) {
        *reason = "not enough memory for an audio frame";
        return false;
    }
    // Both callers check the queue's size first, so it holds at least `count` frames here.
    av_audio_fifo_read(track->pending, reinterpret_cast<void**>(frame->data), count);
    // Timestamps run on without gaps: with frames of 1024 they are 0, 1024, 2048 and so on.
    frame->pts = track->nextFrame;
    track->nextFrame += count;
    const bool written = encodeAndWrite(track->codec, frame, track->stream, format, reason);
    av_frame_free(&frame);
    return written;
}

// Converts `count` song frames (null: what the converter still holds) into
// the queue.
bool convertIntoQueue(AudioTrack* track, const std::int16_t* frames, int count, std::string* reason) {
    // An upper bound on the output, counting sound the converter has held back from earlier calls;
    // the real number comes from swr_convert.
    const int room = swr_get_out_samples(track->convert, count);
    if (room <= 0) {
        return true;
    }
    AVFrame* converted = soundFrame(track->codec, room);
    const std::uint8_t* input = reinterpret_cast<const std::uint8_t*>(frames);
    // A null input tells swr_convert to flush what it holds. Without a frame to convert into, made
    // is -1, and the test below then stops before it touches the null pointer.
    const int made = converted == nullptr ? -1
                                          : swr_convert(track->convert, converted->data, room,
                                                        frames != nullptr ? &input : nullptr, count);
    const bool queued = made >= 0 && av_audio_fifo_write(track->pending, reinterpret_cast<void**>(converted->data),
                                                         made) == made;
    av_frame_free(&converted);
    if (!queued) {
        *reason = "cannot convert the sound for the encoder";
    }
    return queued;
}

// Adds `count` frames of silence to the queue, for an encoder whose every
// frame must be whole.
bool padWithSilence(AudioTrack* track, int count, std::string* reason) {
    // The silence is made in the encoder's own format, because it joins the queue behind the
    // converter.
    AVFrame* silence = soundFrame(track->codec, count);
    const bool queued = silence != nullptr &&
                        av_samples_set_silence(silence->data, 0, count, silence->ch_layout.nb_channels,
                                               track->codec->sample_fmt) >= 0 &&
                        av_audio_fifo_write(track->pending, reinterpret_cast<void**>(silence->data), count) ==
                            count;
    av_frame_free(&silence);
    if (!queued) {
        *reason = "not enough memory for the sound";
    }
    return queued;
}

}  // namespace

bool openAudioTrack(AudioTrack* track, AVFormatContext* format, const AudioCodecPlan& plan, std::string* reason) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.encoder.c_str());
    if (encoder == nullptr) {
        *reason = "libavcodec has no encoder named " + plan.encoder;
        return false;
    }
    // A failure here or below releases nothing: what was already made stays in the track for
    // closeAudioTrack.
    if (!openEncoder(track, encoder, format, plan, reason) || !prepareBuffers(track, reason)) {
        return false;
    }
    track->stream = avformat_new_stream(format, nullptr);
    // The parameters are copied after the encoder is opened, so they include what opening filled
    // in, such as codec headers.
    if (track->stream == nullptr || avcodec_parameters_from_context(track->stream->codecpar, track->codec) < 0) {
        *reason = "cannot add the audio stream";
        return false;
    }
    track->stream->time_base = track->codec->time_base;
    return true;
}

bool encodeAudioFrames(AudioTrack* track, AVFormatContext* format, const std::int16_t* frames, int count,
                       std::string* reason) {
    if (!convertIntoQueue(track, frames, count, reason)) {
        return false;
    }
    // Less than a whole encoder frame stays queued for the next call. With a frameSize of 1024 and
    // 735 frames added per call, the first call encodes nothing and the second encodes one frame,
    // leaving 446.
    while (av_audio_fifo_size(track->pending) >= track->frameSize) {
        if (!encodePending(track, format, track->frameSize, reason)) {
            return false;
        }
    }
    return true;
}

bool finishAudioTrack(AudioTrack* track, AVFormatContext* format, std::string* reason) {
    if (!convertIntoQueue(track, nullptr, 0, reason)) {
        return false;
    }
    // Only the part beyond whole encoder frames matters for padding: 300 frames left with a
    // frameSize of 1024 get 724 of silence, unless the encoder accepts a short last frame.
    const int left = av_audio_fifo_size(track->pending) % track->frameSize;
    const bool shortLast = (track->codec->codec->capabilities &
                            (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    if (left > 0 && !shortLast && !padWithSilence(track, track->frameSize - left, reason)) {
        return false;
    }
    while (av_audio_fifo_size(track->pending) > 0) {
        const int count = std::min(av_audio_fifo_size(track->pending), track->frameSize);
        if (!encodePending(track, format, count, reason)) {
            return false;
        }
    }
    // A null frame marks the end of the sound, so the encoder gives out the packets it still
    // holds.
    return encodeAndWrite(track->codec, nullptr, track->stream, format, reason);
}

// Also works on a track that was only partly opened, since members not yet made are null. The
// stream is not freed here because it belongs to the container's context.
void closeAudioTrack(AudioTrack* track) {
    if (track->pending != nullptr) {
        av_audio_fifo_free(track->pending);
    }
    swr_free(&track->convert);
    avcodec_free_context(&track->codec);
    *track = AudioTrack{};
}
