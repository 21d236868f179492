// The sound's stream: the song's 16-bit stereo frames at 44,100 Hz, converted
// to the encoder's sample format and rate, cut into the encoder's frame size
// and encoded.
#pragma once

#include <cstdint>
#include <string>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVStream;
struct SwrContext;
struct AudioCodecPlan;

struct AudioTrack {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwrContext* convert = nullptr;   // song frames to the encoder's format and rate
    AVAudioFifo* pending = nullptr;  // converted frames not yet encoded
    int frameSize = 0;               // frames per encoder frame
    std::int64_t nextFrame = 0;      // at the encoder's rate
};

// Opens the plan's encoder for stereo sound and adds its stream to the
// container (before the header is written). False with a reason.
bool openAudioTrack(AudioTrack* track, AVFormatContext* format, const AudioCodecPlan& plan, std::string* reason);

// Takes `count` stereo 16-bit frames at 44,100 Hz, left first, and encodes
// every whole encoder frame gathered so far.
bool encodeAudioFrames(AudioTrack* track, AVFormatContext* format, const std::int16_t* frames, int count,
                       std::string* reason);

// Encodes what is left (the last encoder frame may be short) and drains
// the encoder into the container.
bool finishAudioTrack(AudioTrack* track, AVFormatContext* format, std::string* reason);

// Releases the encoder, the converter and the buffers.
void closeAudioTrack(AudioTrack* track);
