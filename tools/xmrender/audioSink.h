// Where xmrender's frames go: a WAV file (its header patched with the length
// when the file is finished), a FLAC file encoded by libsndfile, or a WAV
// stream on standard output (whose length is known in advance, since a pipe
// cannot be rewound to patch the header). All are written through a 256 KiB
// write-behind buffer.
//
// A file is rendered into a file without a name in its folder and linked
// into place only when it is complete (see pendingFile.h): an interrupted,
// failed or killed render leaves nothing, and an existing file stays
// untouched until then.
#pragma once

#include <cstdint>
#include <string>

#include "tools/moduleTools/pendingFile.h"
#include "tools/xmrender/bufferedFile.h"

typedef struct sf_private_tag SNDFILE;

struct SinkRequest {
    std::string output;    // a .wav or .flac path, or "-" for WAV on standard output
    int32_t rate;          // frames per second
    int64_t streamFrames;  // the length in the stream's header (standard output only)
    bool force;            // an existing file of that name may be replaced
};

struct AudioSink {
    SNDFILE* file = nullptr;  // the encoder of a .flac file
    bool wavFile = false;     // a .wav file, whose header is written on closing
    int32_t rate = 0;
    int64_t frames = 0;  // frames written so far
    BufferedFile out;
    PendingFile pending;  // the file being written; none for standard output
    bool force = false;
    bool toStandardOutput = false;
};

// The 44-byte header of a 16-bit stereo WAV stream of frames frames at rate.
void wavHeader(int64_t frames, int32_t rate, uint8_t header[44]);

// Why path cannot take the output, in a message's words ("is a directory",
// "already exists (-f replaces it)", "cannot create: permission denied");
// empty when it can.
std::string outputRefusal(const std::string& path, bool force);

// Opens the output; false with a reason (as outputRefusal's) when it cannot
// be created.
bool openAudioSink(AudioSink* sink, const SinkRequest& request, std::string* reason);

// Writes count stereo frames; false with a reason on a write error.
bool writeAudioFrames(AudioSink* sink, const int16_t* frames, int64_t count, std::string* reason);

// Room for count stereo frames (at most RESERVE_BYTES / 4) made in place in the write
// buffer of a WAV output, which commitAudioFrames then counts as written
// (false with a reason on a write error).
// Null for a FLAC output (which takes its frames through writeAudioFrames) or
// after a write error (which writeAudioFrames then reports).
int16_t* audioFramesRoom(AudioSink* sink, int64_t count);
bool commitAudioFrames(AudioSink* sink, int64_t count, std::string* reason);

// Finishes the output and puts a file in place under its name; false with a
// reason when that could not be done (the file is then discarded).
bool closeAudioSink(AudioSink* sink, std::string* reason);

// Closes the output after a failure, leaving no file.
void discardAudioSink(AudioSink* sink);
