// The replayer of Extended Module (XM) files as a library: load a module from
// a file or from memory, render it into your own buffers as 16-bit or float
// stereo at any rate from 8,000 to 192,000 frames per second, and read where
// playback stands and how long the song is. No sound device is used: what
// the program does with the frames (play, store, analyse) is its own choice.
//
//     zym::Replayer replayer;
//     if (!replayer.loadFile("song.xm", 48000)) puts(replayer.error());
//     std::vector<float> frames(2 * 1024);
//     replayer.render(frames.data(), 1024);      // 1,024 stereo frames
//
// What it does:
// - Everything the project's own player does: the reader that clamps or
//   refuses whatever in a file could make playback leave its tables, every XM
//   effect and envelope, the 64-voice mixer. A render through this interface
//   gives exactly the frames that xmrender writes at the same rate, however
//   the caller cuts them into calls.
// - Frames are interleaved stereo, left first. 16-bit frames are rounded and
//   clipped; float frames are the same mix before that step, scaled so that
//   1.0 is 16-bit full scale (32,768), and not clipped.
// - The song never ends: after its last order playback goes on at the song's
//   restart position, as a tracker plays it. lengthFrames() says where one
//   pass ends (the point where playback comes back to a row it has already
//   played from the same state), so rendering that many frames plays the
//   song once.
//
// What it does not do:
// - One song per process at a time. The playback state (channels, voices,
//   mixer, output buffers) is static, so a second Replayer cannot load while
//   another one holds a song: its load fails until the first is unloaded or
//   destroyed.
// - Not thread-safe: call the interface from one thread at a time; threads
//   that take turns need a lock of the program's own. No thread is started.
// - No formats other than XM (no MOD, S3M or IT), no seeking to an arbitrary
//   time or row (start() goes to the first row of an order, with the song's
//   initial speed, tempo and global volume), no resampling filters other
//   than the replayer's linear interpolation, no per-channel muting or
//   volume.
// - It does not play sound itself and needs no sound device.
//
// Failures return false (or 0 frames) and leave the reason in error(); no
// exception is thrown and nothing is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "zym/version.h"

namespace zym {

namespace detail {
struct ReplayerState;
}  // namespace detail

// Output rates the replayer accepts, in frames per second.
constexpr int MIN_SAMPLE_RATE = 8000;
constexpr int MAX_SAMPLE_RATE = 192000;
constexpr int DEFAULT_SAMPLE_RATE = 44100;

// The longest pass that is measured: a song that has not come back to a row
// it already played after this many seconds is reported as this long.
constexpr int MAX_LENGTH_SECONDS = 30 * 60;

// Where playback stands: the frame that the next render gives first.
struct Position {
    int order;       // position in the song's order table, from 0
    int pattern;     // the pattern that order plays
    int row;         // the row of that pattern being played
    double seconds;  // frames rendered since the last load or start(), over the rate
};

class Replayer {
public:
    Replayer();
    // Unloads the song, if this replayer holds one.
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Loads the module file at path for rendering at sampleRate and puts
    // playback at its start. The whole file is read here; it is not kept
    // open. A song this replayer held before is unloaded first. False, with
    // error() set, for a rate outside 8,000..192,000, a file that cannot be
    // read or is not a regular file, a module the reader refuses, too little
    // memory, or when another Replayer holds a song.
    bool loadFile(const char* path, int sampleRate = DEFAULT_SAMPLE_RATE);

    // As loadFile, from size bytes at data. The bytes are copied while
    // loading: the buffer may be released as soon as this returns.
    bool loadMemory(const void* data, std::size_t size, int sampleRate = DEFAULT_SAMPLE_RATE);

    // Releases the song; afterwards another Replayer may load one.
    void unload();

    // True while this replayer holds a song.
    bool isLoaded() const;

    // Why the last load or start() failed, in a few words; empty after one
    // that succeeded.
    const char* error() const;

    // Starts playback again at the first row of order (0 .. orderCount() - 1),
    // as from a freshly loaded song: initial speed, tempo and global volume,
    // silent channels, position time 0. False, with error() set, for an order
    // outside the song or when nothing is loaded.
    bool start(int order);

    // Renders count stereo frames (2 x count values) into frames and gives
    // the number rendered: count, or 0 when nothing is loaded or frames is
    // null.
    std::size_t render(std::int16_t* frames, std::size_t count);
    std::size_t render(float* frames, std::size_t count);

    // Where playback stands; all zero when nothing is loaded.
    Position position() const;

    // One pass of the song from its first order, as a render plays it, at
    // the loaded rate: in frames, and in seconds. 0 when nothing is loaded.
    std::int64_t lengthFrames() const;
    double lengthSeconds() const;

    // The loaded song's rate, order count (song length) and channel count;
    // 0 when nothing is loaded.
    int sampleRate() const;
    int orderCount() const;
    int channelCount() const;

private:
    std::unique_ptr<detail::ReplayerState> state_;
    std::string error_;

    bool prepareLoad(int sampleRate);
    bool adoptLoadedSong(int sampleRate);
};

}  // namespace zym
