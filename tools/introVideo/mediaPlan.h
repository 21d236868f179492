// What goes into a video file of each kind: the container and, for picture
// and sound, the libavcodec encoder, its format and its settings.
#pragma once

#include <string>
#include <utility>
#include <vector>

using EncoderSettings = std::vector<std::pair<std::string, std::string>>;

struct VideoCodecPlan {
    std::string encoder;            // libavcodec encoder name
    std::string label;              // the codec as a user knows it, for messages
    int pixelFormat = -1;           // AVPixelFormat the encoder is fed
    bool pixelFormatAsked = false;  // chosen on the command line: an encoder must take it
    EncoderSettings settings;       // the encoder's own options
    int threads = 0;                // the encoder's threads; 0: its own choice
};

struct AudioCodecPlan {
    std::string encoder;
    std::string label;
    int sampleRate = 0;
    long bitRate = 0;  // bits per second; 0 for a lossless codec
    EncoderSettings settings;
};

struct MediaPlan {
    std::string container;  // libavformat muxer name
    std::string extension;  // ".mkv", ".mp4" or ".webm"
    VideoCodecPlan video;
    AudioCodecPlan audio;
    EncoderSettings muxerSettings;
};

// The plan for `output` by its extension (letter case ignored) and the
// lossless choice; false with a reason for another extension or a
// lossless WebM.
bool planMedia(const std::string& output, bool lossless, MediaPlan* plan, std::string* reason);

// Puts the chroma resolution asked for ("420": one colour for each 2 x 2
// pixels, "444": every pixel's own; empty: the plan's) in place of the
// plan's. False with a reason for a lossless plan, whose pictures are RGB.
bool chooseChroma(MediaPlan* plan, const std::string& chroma, bool lossless, std::string* reason);

// Puts the named encoders (when not empty) in place of the plan's, keeping
// the pixel format or sample rate when they take it and otherwise choosing
// the nearest they do (a chroma resolution asked for is kept or refused).
// False with a reason when libavcodec has no such encoder, it is of the
// wrong kind, or the container cannot hold its codec; also checks the plan's
// own encoders the same way.
bool chooseEncoders(MediaPlan* plan, const std::string& videoEncoder, const std::string& audioEncoder,
                    std::string* reason);
