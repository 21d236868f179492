// Where xmrender's frames go: a WAV or FLAC file written through libsndfile,
// or a WAV stream on standard output (whose length is known in advance, since
// a pipe cannot be rewound to patch the header).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

typedef struct sf_private_tag SNDFILE;

struct AudioSink {
    SNDFILE* file = nullptr;       // a .wav or .flac file
    std::FILE* stream = nullptr;   // standard output
    std::string path;              // the file's path, empty for standard output
};

// The 44-byte header of a 16-bit stereo 44,100 Hz WAV stream of frames frames.
void wavHeader(int64_t frames, uint8_t header[44]);

// Opens output: "-" for WAV on standard output (with its header written for
// streamFrames frames), else a file whose format follows its extension.
// False with a reason when it cannot be created.
bool openAudioSink(AudioSink* sink, const std::string& output, int64_t streamFrames, std::string* reason);

// Writes count stereo frames; false with a reason on a write error.
bool writeAudioFrames(AudioSink* sink, const int16_t* frames, int64_t count, std::string* reason);

// Finishes the output; false with a reason when it could not be completed.
bool closeAudioSink(AudioSink* sink, std::string* reason);

// Closes the output after a failure and removes a partly written file.
void discardAudioSink(AudioSink* sink);
