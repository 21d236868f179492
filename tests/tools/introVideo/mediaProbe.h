// Reading a video file back for the tests, through libavformat and the
// decoders of libavcodec: its streams, its pictures as 8-bit RGB and its
// sound as 16-bit stereo frames.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct StreamFacts {
    std::string codec;        // the codec's short name ("h264", "flac"...)
    std::string pixelFormat;  // a picture's, as libavutil names it ("yuv444p"...)
    int width = 0;
    int height = 0;
    double frameRate = 0.0;  // frames per second the stream declares
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0.0;  // the stream's length, or the file's when it has none
};

struct MediaFacts {
    std::string container;  // the demuxer's name, e.g. "matroska,webm"
    double seconds = 0.0;   // the file's length
    int streamCount = 0;
    StreamFacts video;
    StreamFacts audio;
};

// Opens the file and reads its stream facts; false when it cannot be read
// or lacks a video or an audio stream.
bool probeMedia(const std::string& path, MediaFacts* facts);

// Decodes every picture, keeping those whose index (from 0) is in `wanted`
// as top-row-first RGB (3 bytes per pixel). Gives the number of pictures,
// -1 when decoding fails.
std::int64_t decodePictures(const std::string& path, const std::set<std::int64_t>& wanted,
                            std::map<std::int64_t, std::vector<std::uint8_t>>* pictures);

// Decodes all the sound as interleaved 16-bit stereo at the stream's own
// rate; empty when decoding fails.
std::vector<std::int16_t> decodeSound(const std::string& path);
