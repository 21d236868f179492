// The export's three overlapping stages: this thread draws frame k into the
// off-screen buffer and asks for its read-back, then collects the frame read
// a few frames earlier and hands it over; an encoding thread widens,
// converts and encodes it with the sound heard during it, while the
// encoders' own threads work on the frames before.
#pragma once

#include "tools/introVideo/videoSpan.h"

#include <atomic>
#include <string>

struct IntroAudio;
struct MediaWriter;
struct ProgressBar;
struct VideoPicture;

struct ExportJob {
    VideoSpan span;
    const VideoPicture* picture = nullptr;  // what frames are drawn into and read from
    MediaWriter* writer = nullptr;
    IntroAudio* audio = nullptr;                   // placed at the span's first frame
    const std::atomic<int>* stopSignal = nullptr;  // nonzero: stop at once
    ProgressBar* progress = nullptr;               // may be null
};

enum class ExportOutcome { complete, failed, stopped };

// Runs the timeline from its start to the span's first frame without
// drawing, then exports the span into the writer and finishes the file.
// Needs the off-screen intro current on this thread, the timeline at its
// start. Gives
// `failed` with a reason when encoding or writing fails, `stopped` when the
// stop signal was raised first.
ExportOutcome runExport(const ExportJob& job, std::string* reason);
