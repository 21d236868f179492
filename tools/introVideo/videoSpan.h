// Which frames of the show a video holds, and the song's frames with them.
// Video frame k of the show is what a 60 Hz display drawing one timeline
// frame per refresh shows at refresh k; it lasts 1/60 s, the song's frames
// 735 k to 735 k + 734 at 44,100 Hz.
#pragma once

#include <cstdint>
#include <string>

constexpr int VIDEO_RATE = 60;
constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_FRAMES_PER_VIDEO_FRAME = AUDIO_RATE / VIDEO_RATE;
static_assert(AUDIO_RATE % VIDEO_RATE == 0, "every video frame holds whole audio frames");

// Seconds the closing layers are shown after the last credit line by default.
constexpr int CLOSING_SECONDS = 3;

struct VideoSpan {
    std::int64_t firstFrame = 0;  // of the show
    std::int64_t frameCount = 0;
};

// The default end: the frame after the last credit line's window, plus
// CLOSING_SECONDS.
std::int64_t defaultEndFrame();

// The frames from `from` seconds on (rounded to the nearest frame), for
// `seconds` (rounded likewise, at least one frame) or, when seconds is
// negative, up to the default end. False with a reason when that is empty.
bool videoSpanFor(double from, double seconds, VideoSpan* span, std::string* reason);

// "m:ss.s" for a number of video frames.
std::string formatVideoTime(std::int64_t frames);
