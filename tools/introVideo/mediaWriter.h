// A video file being written: the container with the picture's and the
// sound's streams, fed one video frame and its sound at a time.
#pragma once

#include "tools/introVideo/audioTrack.h"
#include "tools/introVideo/videoTrack.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct MediaPlan;

struct MediaWriter {
    AVFormatContext* format = nullptr;
    VideoTrack video;
    AudioTrack audio;
    bool fileOpen = false;
};

// Opens the plan's container on `path` (created or emptied), both encoders
// for width x height pictures, and writes the header. False with a reason.
bool openMediaWriter(MediaWriter* writer, const MediaPlan& plan, const std::string& path, int width, int height,
                     std::string* reason);

// Adds one video frame (5-6-5 pixels, the bottom row first) and the
// `count` stereo 16-bit song frames heard during it.
bool writeMediaFrame(MediaWriter* writer, const std::uint16_t* pixels, const std::int16_t* sound, int count,
                     std::string* reason);

// Drains both encoders, writes the trailer and closes the file.
bool finishMediaWriter(MediaWriter* writer, std::string* reason);

// Closes the file if still open and releases everything.
void closeMediaWriter(MediaWriter* writer);
