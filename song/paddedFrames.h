// A sample's frames as floats for the interpolations that read more frames
// around a position than linear interpolation does (nearest, cubic, sinc),
// in two views, each padded on both sides with the frames a read there
// stands for:
//   the note view   the frames as a note plays them from its start: silence
//                   before the first frame, the loop's continuation after
//                   the loop's end, silence after the sample's end;
//   the loop view   the loop's frames as a voice plays them once it has been
//                   round the loop: before the loop's start, the loop's own
//                   end (forward) or its start mirrored (ping-pong), after
//                   its end, its start (forward) or its end mirrored.
// Frame n of a view is its value at whole position n; the view's buffer
// holds the frames from the first it pads to the last, and the functions
// below give any frame, inside the buffer or not.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Sample;
struct Song;

// Frames of padding on either side: the widest reach is 7 frames before a
// position's frame and 8 after, and a span may end up to a frame past the
// boundary it stops at.
constexpr uint32_t PADDING_FRAMES = 16;

// Frame n of the note view. Before frame 0: 0. From 0 to the loop's end: the
// data. For PADDING_FRAMES frames from the loop's end: the loop's frame n
// (silence without a loop, whose end is the sample's). After them, the data
// up to the sample's end, then 0.
float noteViewFrame(const Sample& sample, int64_t n);

// Frame n of the loop view, for any n. Forward loop from S, L frames long:
// frame S + (n - S) mod L. Ping-pong: with m = (n - S) mod 2L, frame S + m
// below L, the loop's last frame at L (where the mirror stands, as the
// reader's frame after the loop holds it), frame S + 2L - m above.
float loopViewFrame(const Sample& sample, int64_t n);

// Frames in the loop view's buffer: the loop's length (for a forward loop of
// at most LONGEST_REPEATED_LOOP frames, LOOP_REPEAT_FRAMES, as in its loop
// repeats) and PADDING_FRAMES on either side; 0 for a sample without a loop.
uint32_t loopViewFrames(const Sample& sample);

// Fills sample->paddedFrames with frames -PADDING_FRAMES .. length +
// PADDING_FRAMES - 1 of the note view and, for a sample with a loop,
// sample->paddedLoop with frames loopStart - PADDING_FRAMES onwards of the
// loop view. A sample without data keeps null in both. False when out of
// memory (what was given stays in the sample, to be released with it).
bool writePaddedFrames(Sample* sample);

// Writes the views of every sample of the song that has none yet. They are
// made only for a song that is to play with an interpolation that reads
// them (linear interpolation reads the data), when one is chosen. False when
// out of memory: a sample without its views is then mixed from its data,
// frame by frame, to the same bits.
bool writeSongPaddedFrames(Song* song);

}  // namespace zym::detail
