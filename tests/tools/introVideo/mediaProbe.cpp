/*
 * Each public function opens the file afresh, so calls share nothing and may come in any order.
 * probeMedia decodes no frames for its caller: it copies out what libavformat found about the
 * streams. decodePictures and decodeSound both go through openDecoding and then decodeAll, which
 * passes them one decoded frame at a time through a callback. The callbacks convert the frame with
 * swscale or swresample and return false to stop, which becomes -1 or an empty vector for the
 * caller. A local Decoding owns the libav objects and frees them on every return.
 */
#include "tests/tools/introVideo/mediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <functional>

namespace {

// The decoders' notes (an Opus stream's skipped priming frames and so on)
// are not the tests' business; their errors are.
const bool quietLibraries = [] {
    // Runs while the program's globals are initialised; the level is one setting for the whole
    // process, so it holds for any other test in it that uses the libraries.
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

// An open file with a decoder on its best stream of one type.
struct Decoding {
    // Null until opened: avformat_open_input allocates the context itself when handed a null one,
    // and both calls in the destructor accept null after an opening that stopped halfway.
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;

    // A copied Decoding would free the same objects twice, so it is handed on by pointer only.
    ~Decoding() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Opens `path` and a decoder for its best stream of `type`.
bool openDecoding(const std::string& path, AVMediaType type, Decoding* decoding) {
    if (avformat_open_input(&decoding->format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(decoding->format, nullptr) < 0) {
        return false;
    }
    const AVCodec* decoder = nullptr;
    // Gives a negative number when the file has no such stream. Asking for the decoder too makes
    // the search pass over streams that libavcodec cannot decode.
    decoding->stream = av_find_best_stream(decoding->format, type, -1, -1, &decoder, 0);
    if (decoding->stream < 0 || decoder == nullptr) {
        return false;
    }
    // The stream's parameters must be in the context before avcodec_open2, since decoders read
    // their setup data from there; the && chain keeps that order and stops at the first failure.
    decoding->codec = avcodec_alloc_context3(decoder);
    return decoding->codec != nullptr &&
           avcodec_parameters_to_context(decoding->codec, decoding->format->streams[decoding->stream]->codecpar) >=
               0 &&
           avcodec_open2(decoding->codec, decoder, nullptr) >= 0;
}

// Feeds every packet of the stream to the decoder and each decoded frame
// to `use`; false when decoding fails.
bool decodeAll(Decoding* decoding, const std::function<bool(const AVFrame*)>& use) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool good = true;
    // Empties the decoder, as one packet may give no frame or several. EAGAIN (it wants another
    // packet) and EOF (it is drained) are the normal ends; any other negative status is a failure.
    // Once `good` is false, nothing here sets it back.
    auto receive = [&] {
        int status = 0;
        while (good && (status = avcodec_receive_frame(decoding->codec, frame)) >= 0) {
            good = use(frame);
        }
        good = good && (status == AVERROR(EAGAIN) || status == AVERROR_EOF);
    };
    while (good && av_read_frame(decoding->format, packet) >= 0) {
        if (packet->stream_index == decoding->stream) {
            good = avcodec_send_packet(decoding->codec, packet) >= 0;
            receive();
        }
        // Packets of other streams are released here too; each one read holds a reference that the
        // next read would otherwise leak.
        av_packet_unref(packet);
    }
    // A null packet starts the draining. Decoders hold frames back, for instance to reorder them,
    // and without this step the last ones would be missing from the count.
    good = good && avcodec_send_packet(decoding->codec, nullptr) >= 0;
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    return good;
}

// The facts of one stream of the open file.
StreamFacts streamFacts(const AVFormatContext* format, int index) {
    const AVStream* stream = format->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    StreamFacts facts;
    facts.codec = avcodec_get_name(parameters->codec_id);
    // For a sound stream `format` is a sample format, so a name found for that number means
    // nothing; the codec_type test on the next line drops it.
    const char* pixelFormat = av_get_pix_fmt_name(AVPixelFormat(parameters->format));
    facts.pixelFormat = parameters->codec_type == AVMEDIA_TYPE_VIDEO && pixelFormat != nullptr ? pixelFormat : "";
    facts.width = parameters->width;
    facts.height = parameters->height;
    // An average rate with numerator 0 is unknown, and av_q2d would divide 0 by 0 for 0/1's usual
    // form 0/0; r_frame_rate stands in then.
    facts.frameRate = av_q2d(stream->avg_frame_rate.num != 0 ? stream->avg_frame_rate : stream->r_frame_rate);
    facts.sampleRate = parameters->sample_rate;
    facts.channels = parameters->ch_layout.nb_channels;
    // A stream counts its length in its own time_base, the file in microseconds: 180000 ticks of
    // 1/90000 s and 2000000 of the file's units are both 2.0 s.
    facts.seconds = stream->duration != AV_NOPTS_VALUE ? double(stream->duration) * av_q2d(stream->time_base)
                                                       : double(format->duration) / AV_TIME_BASE;
    return facts;
}

}  // namespace

bool probeMedia(const std::string& path, MediaFacts* facts) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    const bool read = avformat_find_stream_info(format, nullptr) >= 0;
    // When the stream info cannot be read both indices become -1, so `facts` stays untouched and
    // the single close below serves every outcome.
    const int video = read ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    const int audio = read ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (video >= 0 && audio >= 0) {
        facts->container = format->iformat->name;
        facts->seconds = double(format->duration) / AV_TIME_BASE;
        facts->streamCount = int(format->nb_streams);
        facts->video = streamFacts(format, video);
        facts->audio = streamFacts(format, audio);
    }
    avformat_close_input(&format);
    return video >= 0 && audio >= 0;
}

std::int64_t decodePictures(const std::string& path, const std::set<std::int64_t>& wanted,
                            std::map<std::int64_t, std::vector<std::uint8_t>>* pictures) {
    Decoding decoding;
    if (!openDecoding(path, AVMEDIA_TYPE_VIDEO, &decoding)) {
        return -1;
    }
    // Counts unwanted pictures too, so inside the callback it is the index of the current picture
    // and at the end the total.
    std::int64_t count = 0;
    const bool decoded = decodeAll(&decoding, [&](const AVFrame* frame) {
        if (wanted.count(count) != 0) {
            SwsContext* convert = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr,
                                                 nullptr, nullptr);
            // Without being told, swscale converts with the BT.601 matrix, which would shift the
            // colours of BT.709 pictures. The RGB side is full range (1); 0 and the two 1 << 16
            // leave brightness, contrast and saturation unchanged.
            if (convert != nullptr && frame->colorspace == AVCOL_SPC_BT709) {
                const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
                sws_setColorspaceDetails(convert, bt709, frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0, bt709, 1,
                                         0, 1 << 16, 1 << 16);
            }
            // The entry is made before the conversion has succeeded, so after a result of -1 the
            // map may hold a picture that was not filled.
            std::vector<std::uint8_t>& rgb = (*pictures)[count];
            rgb.resize(std::size_t(frame->width) * std::size_t(frame->height) * 3);
            std::uint8_t* planes[1] = {rgb.data()};
            const int strides[1] = {frame->width * 3};
            const bool converted = convert != nullptr &&
                                   sws_scale(convert, frame->data, frame->linesize, 0, frame->height, planes,
                                             strides) == frame->height;
            sws_freeContext(convert);
            if (!converted) {
                return false;
            }
        }
        ++count;
        return true;
    });
    return decoded ? count : -1;
}

std::vector<std::int16_t> decodeSound(const std::string& path) {
    Decoding decoding;
    std::vector<std::int16_t> sound;
    if (!openDecoding(path, AVMEDIA_TYPE_AUDIO, &decoding)) {
        return sound;
    }
    SwrContext* convert = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const bool decoded = decodeAll(&decoding, [&](const AVFrame* frame) {
        // Made at the first frame, which tells the real format and layout, and kept for the rest.
        // Input and output rates are equal, so nothing is resampled and each frame must give as
        // many samples as it brought.
        if (convert == nullptr &&
            (swr_alloc_set_opts2(&convert, &stereo, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                 const_cast<AVChannelLayout*>(&frame->ch_layout), AVSampleFormat(frame->format),
                                 frame->sample_rate, 0, nullptr) < 0 ||
             swr_init(convert) < 0)) {
            return false;
        }
        const std::size_t start = sound.size();
        sound.resize(start + std::size_t(frame->nb_samples) * 2);
        // Taken after the resize, which may move the samples. A frame of 1024 samples per channel
        // adds 2048 values.
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(sound.data() + start);
        return swr_convert(convert, &out, frame->nb_samples,
                           const_cast<const std::uint8_t**>(frame->extended_data),
                           frame->nb_samples) == frame->nb_samples;
    });
    swr_free(&convert);
    // Sound decoded before a failure is dropped, so a caller cannot mistake a part for the whole.
    if (!decoded) {
        sound.clear();
    }
    return sound;
}
