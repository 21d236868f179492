// The picture's stream: the frames' 5-6-5 pixels widened to BGR, converted
// to the encoder's pixel format and encoded at 60 frames per second.
#pragma once

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;
struct VideoCodecPlan;

struct VideoTrack {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* bgr = nullptr;         // the widened frame
    AVFrame* picture = nullptr;     // in the encoder's format; bgr itself when that is BGR24
    SwsContext* convert = nullptr;  // bgr to picture, when they differ
    std::int64_t nextFrame = 0;
};

// Opens the plan's encoder for width x height pictures and adds its stream
// to the container (before the header is written). False with a reason.
bool openVideoTrack(VideoTrack* track, AVFormatContext* format, const VideoCodecPlan& plan, int width, int height,
                    std::string* reason);

// Encodes the next frame from its pixels (width x height 5-6-5 values, the
// bottom row first) and writes the packets that are ready.
bool encodeVideoFrame(VideoTrack* track, AVFormatContext* format, const std::uint16_t* pixels,
                      std::string* reason);

// Drains the encoder into the container after the last frame.
bool finishVideoTrack(VideoTrack* track, AVFormatContext* format, std::string* reason);

// Releases the encoder, the converter and the frames.
void closeVideoTrack(VideoTrack* track);
