// The replayer of Extended Module (XM) files as a library: load a module from
// a file or from memory, render it into your own buffers as 16-bit or float
// frames at any rate from 8,000 to 192,000 frames per second, read its names
// and figures, seek, mute channels, and say how often the song plays.
//
//     zym::Replayer replayer;
//     if (!replayer.loadFile("song.xm", 48000)) puts(replayer.error());
//     std::vector<float> frames(2 * 1024);
//     while (replayer.render(frames.data(), 1024) > 0) { /* play them */ }
//
// What it does:
// - Everything the project's own player does: the reader that clamps or
//   refuses whatever in a file could make playback leave its tables, every XM
//   effect and envelope, the 64-voice mixer. A render through this interface
//   gives exactly the frames xmrender writes with the same settings, however
//   the caller cuts them into calls.
// - Frames are interleaved stereo, left first (or mono, setOutputChannels).
//   16-bit frames are rounded and clipped; float frames are the same mix
//   before that step, scaled so that 1.0 is 16-bit full scale (32,768), and
//   not clipped.
// - By default the song plays once: render gives fewer frames than asked
//   where the song comes back to a row it has already played from the same
//   state (the wrap to its restart position or a jump back), then none, and
//   ended() is true. setPasses(0) plays it for ever; setPlayTime plays an
//   exact length; setFade fades out after either.
// - Any number of Replayers may exist at once. Each is used from one thread
//   at a time (a program whose threads take turns on one needs a lock of its
//   own); different Replayers on different threads need no lock, and each
//   renders exactly what it would alone. No thread is started.
//
// What it does not do: formats other than XM (no MOD, S3M or IT); play sound
// itself (it needs no sound device).
//
// Failures return false (or 0 frames) and leave the reason in error(); no
// exception is thrown and nothing is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "zym/version.h"

#if defined(ZYM_BUILDING_LIBRARY)
#define ZYM_API __attribute__((visibility("default")))
#else
#define ZYM_API
#endif

namespace zym {

namespace detail {
struct ReplayerState;
}  // namespace detail

// Output rates the replayer accepts, in frames per second.
constexpr int MIN_SAMPLE_RATE = 8000;
constexpr int MAX_SAMPLE_RATE = 192000;
constexpr int DEFAULT_SAMPLE_RATE = 44100;

// The longest pass that is measured: a song that has not come back to a row
// it already played after this many seconds is reported as this long, and
// by default a render ends there (setMaxTime).
constexpr int MAX_LENGTH_SECONDS = 30 * 60;

// How a song is played, chosen when it is loaded.
//   tracker  as the trackers it was written in play it (the default);
//   intro    as the Zymbrantic intro plays its own song, bit for bit.
// The differences are listed in the README and in xmrender's manual page.
enum class Profile { tracker, intro };

// How the mixer reads between a sample's frames. linear is the default and
// the intro's; cubic and sinc are cleaner, nearest is the rawest.
enum class Interpolation { nearest, linear, cubic, sinc };

// What a load is asked for.
struct LoadOptions {
    int sampleRate = DEFAULT_SAMPLE_RATE;
    Profile profile = Profile::tracker;
};

// Where playback stands: the frame that the next render gives first.
struct Position {
    int order;       // position in the song's order table, from 0
    int pattern;     // the pattern that order plays
    int row;         // the row of that pattern being played
    double seconds;  // song time: frames from the song's first row, over the rate
    int pass;        // the pass through the song being played, from 1
};

class ZYM_API Replayer {
public:
    Replayer();
    // Unloads the song, if this replayer holds one.
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;
    Replayer(Replayer&&) noexcept;
    Replayer& operator=(Replayer&&) noexcept;

    // ---- Loading ----

    // Loads the module file at path and puts playback at its start. The
    // whole file is read here; it is not kept open. A song this replayer held
    // before is unloaded first. False, with error() set, for a rate outside
    // 8,000..192,000, a file that cannot be read or is not a regular file, a
    // module the reader refuses, or too little memory.
    bool loadFile(const char* path, int sampleRate = DEFAULT_SAMPLE_RATE);
    bool loadFile(const char* path, const LoadOptions& options);

    // As loadFile, from size bytes at data. The bytes are copied while
    // loading: the buffer may be released as soon as this returns.
    bool loadMemory(const void* data, std::size_t size, int sampleRate = DEFAULT_SAMPLE_RATE);
    bool loadMemory(const void* data, std::size_t size, const LoadOptions& options);

    // Releases the song.
    void unload();

    // True while this replayer holds a song.
    bool isLoaded() const;

    // Why the last call that failed did, in a few words; empty after a load
    // or a seek that succeeded.
    const char* error() const;

    // What the reader noticed but played on, in one line: the file ends
    // before the contents its headers declare ("the file ends inside pattern
    // 3 of 12"). Empty when there is nothing to say.
    const char* warning() const;

    // ---- Rendering ----

    // Renders up to count frames (count x outputChannels() values) into
    // frames and gives the number rendered: count, fewer where the song ends,
    // 0 once it has ended, when nothing is loaded or frames is null.
    std::size_t render(std::int16_t* frames, std::size_t count);
    std::size_t render(float* frames, std::size_t count);

    // True once the song has ended as setPasses, setPlayTime and setFade say
    // (never with setPasses(0) and no play time).
    bool ended() const;

    // ---- Position ----

    // Where playback stands; once the song has ended, its last frame's row
    // and the time at its end; all zero when nothing is loaded.
    Position position() const;

    // Goes on from seconds of song time, exactly: the frames rendered after
    // seek(t) equal those rendered after the song's start and t x rate frames
    // (rounded to the nearest frame). A seek back plays the song again from its
    // start without sound to get there; one forward plays on. False, changing
    // nothing, for a negative or non-finite time or when nothing is loaded.
    bool seek(double seconds);

    // Starts playback at row of order, with fresh channels and the speed,
    // tempo and global volume the song has there, as xmrender --start-order
    // does (row 0): the sequencer runs alone from the song's start to find
    // them. Passes are counted from there. False, changing nothing, for an
    // order outside 0 .. orderCount() - 1, a row outside that order's pattern
    // or when nothing is loaded.
    bool seekOrder(int order, int row);
    bool start(int order) { return seekOrder(order, 0); }

    // ---- How long it plays ----

    // Passes through the song before it ends (default 1; 0: for ever).
    void setPasses(int passes);
    // Plays exactly seconds of song (through the song's loops), then ends
    // (or fades); 0, the default, leaves the length to the passes.
    void setPlayTime(double seconds);
    // After the passes or the play time, seconds more fading smoothly to
    // silence (half a cosine, exactly 0 at its last frame); default 0.
    void setFade(double seconds);
    // The longest the passes may take: a song that does not repeat before
    // then ends here (default MAX_LENGTH_SECONDS). cutShort() tells.
    void setMaxTime(double seconds);
    // True when the bound of setMaxTime ends (or will end) the render before
    // the passes or the play time.
    bool cutShort() const;

    // One pass of the song from its first order, as a render plays it, at the
    // loaded rate: in frames, and in seconds. 0 when nothing is loaded.
    std::int64_t lengthFrames() const;
    double lengthSeconds() const;

    // The frames a render from the start position gives with the settings as
    // they stand (passes, play time, bound, fade), found by running the
    // sequencer alone (no mixing); -1 when it plays for ever, 0 when nothing
    // is loaded. Playback goes on from where it stood.
    std::int64_t plannedFrames();

    // ---- Sound ----

    // Level change of the whole mix in decibels, -60 to 24 (default 0).
    void setGain(double decibels);
    // Silences channel (0 .. channelCount() - 1) or gives it back its sound.
    void setChannelMuted(int channel, bool muted);
    // Scales channel's level by volume (0 to 1; default 1).
    void setChannelVolume(int channel, double volume);
    // How the mixer reads between sample frames (default linear).
    void setInterpolation(Interpolation interpolation);
    // Stereo width in percent: 0 gives both sides the same mono mix, 100 (the
    // default) the song's own panning, up to 200 twice as wide.
    void setStereoSeparation(int percent);
    // 2 (the default): stereo frames, left first; 1: one value per frame,
    // the mean of left and right.
    void setOutputChannels(int channels);
    int outputChannels() const;

    // ---- The song's names and figures (0 or empty when nothing is loaded) ----

    // Names as UTF-8, trailing blanks removed. A file's bytes are decoded as
    // code page 437 (the DOS character set) when it was made in FastTracker 2,
    // else as Latin-1; control bytes become spaces.
    std::string title() const;
    std::string trackerName() const;  // the program that wrote the file
    int instrumentCount() const;
    std::string instrumentName(int instrument) const;  // 0 .. instrumentCount() - 1
    int instrumentSampleCount(int instrument) const;   // the samples an instrument holds
    // Samples of all instruments, instrument after instrument.
    int sampleCount() const;
    std::string sampleName(int sample) const;  // 0 .. sampleCount() - 1

    int sampleRate() const;
    Profile profile() const;
    int orderCount() const;       // the song length in order positions
    int restartPosition() const;  // where the song goes on after its last order
    int channelCount() const;
    int patternCount() const;            // patterns in the song (those the orders name too)
    int orderPattern(int order) const;   // the pattern an order plays, -1 outside
    int patternRows(int pattern) const;  // rows of a pattern, 0 outside
    bool linearFrequencies() const;      // false: the Amiga frequency table
    int initialSpeed() const;            // ticks per row at the start
    int initialTempo() const;            // BPM at the start

private:
    std::unique_ptr<detail::ReplayerState> state_;
    std::string error_;

    bool load(const void* data, std::size_t size, const char* path, const LoadOptions& options);
};

}  // namespace zym
