// How much memory an export takes, by the size of its pictures and its video
// encoder's threads, and the thread count and picture sizes that keep it
// within bounds. The encoders hold frames of the picture's size for each
// thread they run, and left to themselves they run one and a half threads a
// core: a 3840 x 2160 export took 2.4 GB on 15 cores.
#pragma once

#include <string>

struct VideoCodecPlan;

// An export chooses its encoder's threads to stay within this many bytes...
constexpr double EXPORT_MEMORY_AIM = 1.2e9;
// ...and refuses pictures it could not encode within this many.
constexpr double EXPORT_MEMORY_LIMIT = 1.5e9;
// The most encoder threads an export runs: past these the drawing, not the
// encoding, sets its pace.
constexpr int MOST_ENCODER_THREADS = 8;

// The peak memory, in bytes, of an export with the plan's video encoder and
// pixel format, pictures of `pixels` pixels and `threads` encoder threads.
double exportMemoryBytes(const VideoCodecPlan& plan, double pixels, int threads);

// The encoder threads for pictures of `pixels`: the most of 1, 2, 4 and
// MOST_ENCODER_THREADS that keeps the export within EXPORT_MEMORY_AIM and
// is not more than `cores` (1 when none does).
int encoderThreadsFor(const VideoCodecPlan& plan, double pixels, int cores);

// True when width x height pictures can be encoded within
// EXPORT_MEMORY_LIMIT with one encoder thread; false with a reason naming
// the memory they would need and the largest picture the plan takes.
bool pictureFitsMemory(const VideoCodecPlan& plan, int width, int height, std::string* reason);
