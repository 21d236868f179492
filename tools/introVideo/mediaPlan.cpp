#include "tools/introVideo/mediaPlan.h"

#include "tools/introVideo/videoSpan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <strings.h>

#include <cstring>

namespace {

// The plans by extension; the lossless column replaces the codecs. Matroska
// keeps every pixel's colour (4:4:4): thin stripes and red text lose most of
// theirs when four pixels share one. MP4 and WebM share it (4:2:0), which is
// what browsers and phones play. VP9 runs in real-time mode, which is
// several times faster than its good-quality mode, with the tuning for
// screen content, which gives the flat shapes of the intro the quality of
// the MP4's H.264 at a like bit rate (constant quality: "b" 0); it looks no
// frames ahead, which gives the same file and spares a third of its memory.
struct PlanRow {
    const char* extension;
    bool lossless;
    MediaPlan plan;
};

const PlanRow planRows[] = {
    {".mkv",
     false,
     {"matroska",
      ".mkv",
      {"libx264", "H.264", AV_PIX_FMT_YUV444P, false, {{"preset", "veryfast"}, {"crf", "20"}}},
      {"flac", "FLAC", AUDIO_RATE, 0, {}},
      {}}},
    {".mkv",
     true,
     {"matroska",
      ".mkv",
      {"ffv1", "FFV1", AV_PIX_FMT_BGR0, false, {{"level", "3"}, {"slices", "16"}, {"slicecrc", "1"}}},
      {"flac", "FLAC", AUDIO_RATE, 0, {}},
      {}}},
    {".mp4",
     false,
     {"mp4",
      ".mp4",
      {"libx264", "H.264", AV_PIX_FMT_YUV420P, false, {{"preset", "veryfast"}, {"crf", "20"}}},
      {"aac", "AAC", AUDIO_RATE, 192000, {}},
      {{"movflags", "+faststart"}}}},
    {".mp4",
     true,
     {"mp4",
      ".mp4",
      {"libx264rgb", "H.264 RGB", AV_PIX_FMT_BGR24, false, {{"preset", "veryfast"}, {"qp", "0"}}},
      {"alac", "ALAC", AUDIO_RATE, 0, {}},
      {{"movflags", "+faststart"}}}},
    {".webm",
     false,
     {"webm",
      ".webm",
      {"libvpx-vp9",
       "VP9",
       AV_PIX_FMT_YUV420P,
       false,
       {{"deadline", "realtime"},
        {"lag-in-frames", "0"},
        {"cpu-used", "5"},
        {"tune-content", "screen"},
        {"crf", "40"},
        {"b", "0"},
        {"row-mt", "1"},
        {"tile-columns", "2"}}},
      {"libopus", "Opus", 48000, 160000, {}},
      {}}},
};

// True when name ends in suffix, letter case ignored.
bool endsWith(const std::string& name, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    // The strict comparison refuses a name that is nothing but the suffix: ".mp4" has 4 characters
    // against 4. "a.MP4" has 5, so the comparison starts at offset 1 and matches.
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, suffix) == 0;
}

// The encoder named `name` of `type`; null with a reason.
const AVCodec* findEncoder(const std::string& name, AVMediaType type, const std::string& label,
                           const std::string& extension, std::string* reason) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        *reason = "libavcodec has no encoder named " + name + " (" + label + " for " + extension + ")";
        return nullptr;
    }
    // Lookup by name searches every kind of codec, so a user can name flac for the picture and get
    // a valid encoder back. Only its type shows the mix-up.
    if (codec->type != type) {
        *reason = name + " is not " + (type == AVMEDIA_TYPE_VIDEO ? "a video" : "an audio") + " encoder";
        return nullptr;
    }
    return codec;
}

// True when the muxer can store the codec.
bool containerHolds(const MediaPlan& plan, const AVCodec* codec, std::string* reason) {
    const AVOutputFormat* format = av_guess_format(plan.container.c_str(), nullptr, nullptr);
    if (format == nullptr) {
        *reason = "libavformat cannot write " + plan.extension + " files";
        return false;
    }
    // The query answers 1 for yes, 0 for no and a negative code when the muxer cannot tell.
    // Comparing with 1 refuses the undecided case too.
    if (avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) != 1) {
        *reason = std::string(plan.extension) + " files cannot hold " + codec->name + "'s " +
                  avcodec_get_name(codec->id);
        return false;
    }
    return true;
}

// Keeps the plan's pixel format when the encoder takes it, else the one
// losing least from 8-bit BGR.
int pixelFormatFor(const AVCodec* codec, int wanted) {
    // A null list means the encoder declares no formats, so the wanted one goes through untested
    // and opening the encoder decides.
    if (codec->pix_fmts == nullptr) {
        return wanted;
    }
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        if (*format == wanted) {
            return wanted;
        }
    }
    return avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
}

// Keeps the plan's rate when the encoder takes it, else 48,000 or its first.
int sampleRateFor(const AVCodec* codec, int wanted) {
    if (codec->supported_samplerates == nullptr) {
        return wanted;
    }
    // The first entry is the answer of last resort. The scan runs on past 48000 because the wanted
    // rate may still follow it; with 44100 wanted, a list of 48000, 24000, 0 gives 48000, and a
    // list of 32000, 16000, 0 gives 32000.
    int fallback = codec->supported_samplerates[0];
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        if (*rate == wanted) {
            return wanted;
        }
        if (*rate == 48000) {
            fallback = 48000;
        }
    }
    return fallback;
}

// H.264 at 4:4:4 gives the colour planes the luma's quantiser, which still
// takes half the red out of the thin credit lines; four steps finer keeps
// most of it, for an eighth more bits on the busiest stretch.
void tuneFullChroma(VideoCodecPlan* video) {
    if (video->encoder == "libx264" && video->pixelFormat == AV_PIX_FMT_YUV444P) {
        video->settings.emplace_back("chromaoffset", "-4");
    }
}

}  // namespace

bool planMedia(const std::string& output, bool lossless, MediaPlan* plan, std::string* reason) {
    for (const PlanRow& row : planRows) {
        if (endsWith(output, row.extension) && row.lossless == lossless) {
            *plan = row.plan;
            return true;
        }
    }
    // No row matched, so a .webm name here can only have failed on the lossless flag; every other
    // case is an unknown extension.
    if (lossless && endsWith(output, ".webm")) {
        *reason = "--lossless needs .mkv or .mp4: WebM holds only lossy sound (Opus or Vorbis)";
    } else {
        *reason = "OUT must end in .mkv, .mp4 or .webm: " + output;
    }
    return false;
}

bool chooseChroma(MediaPlan* plan, const std::string& chroma, bool lossless, std::string* reason) {
    if (chroma.empty()) {
        return true;
    }
    if (lossless) {
        *reason = "--chroma is for lossy pictures: --lossless keeps every pixel's colour in RGB";
        return false;
    }
    plan->video.pixelFormat = chroma == "444" ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    plan->video.pixelFormatAsked = true;
    return true;
}

bool chooseEncoders(MediaPlan* plan, const std::string& videoEncoder, const std::string& audioEncoder,
                    std::string* reason) {
    if (!videoEncoder.empty() && videoEncoder != plan->video.encoder) {
        plan->video.encoder = videoEncoder;
        plan->video.settings.clear();
    }
    if (!audioEncoder.empty() && audioEncoder != plan->audio.encoder) {
        plan->audio.encoder = audioEncoder;
        plan->audio.settings.clear();
    }
    const AVCodec* video = findEncoder(plan->video.encoder, AVMEDIA_TYPE_VIDEO, plan->video.label, plan->extension,
                                       reason);
    const AVCodec* audio = video == nullptr ? nullptr
                                            : findEncoder(plan->audio.encoder, AVMEDIA_TYPE_AUDIO,
                                                          plan->audio.label, plan->extension, reason);
    if (audio == nullptr || !containerHolds(*plan, video, reason) || !containerHolds(*plan, audio, reason)) {
        return false;
    }
    const int pixelFormat = pixelFormatFor(video, plan->video.pixelFormat);
    if (plan->video.pixelFormatAsked && pixelFormat != plan->video.pixelFormat) {
        *reason = plan->video.encoder + " cannot encode " +
                  (plan->video.pixelFormat == AV_PIX_FMT_YUV444P ? "4:4:4" : "4:2:0") + " pictures (--chroma)";
        return false;
    }
    plan->video.pixelFormat = pixelFormat;
    tuneFullChroma(&plan->video);
    plan->audio.sampleRate = sampleRateFor(audio, plan->audio.sampleRate);
    return true;
}
