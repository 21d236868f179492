// The path from an encoder to the container, shared by picture and sound.
#pragma once

#include <string>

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

// Sets `key` to `value` among the encoder's options (its own or libavcodec's
// common ones) when it has that option; false otherwise.
bool applyEncoderSetting(AVCodecContext* codec, const std::string& key, const std::string& value);
