// The path from an encoder to the container, shared by picture and sound.
#pragma once

#include <string>

#include "tools/introVideo/mediaPlan.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

// libavutil's words for an error code.
std::string avErrorText(int code);

// Gives the encoder one frame (null: no more frames, drain it) and writes
// every packet it has ready into the container, interleaved with the other
// stream's. False with a reason when encoding or writing fails.
bool encodeAndWrite(AVCodecContext* codec, const AVFrame* frame, AVStream* stream, AVFormatContext* format,
                    std::string* reason);

// Opens `encoder` on a codec context whose stream settings are made: sets
// each of `settings` among the encoder's options (its own or libavcodec's
// common ones; one it lacks is passed over), asks for global headers when
// the container wants them, and opens it. False with a reason otherwise.
bool openEncoder(AVCodecContext* codec, const AVCodec* encoder, const AVFormatContext* format,
                 const EncoderSettings& settings, std::string* reason);
