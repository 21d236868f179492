// The render loop of xmrender: the song from the replayer, as its settings
// say (passes or seconds, bound, fade, gain, ...), straight into the sink's
// write buffer, with the progress line.
#pragma once

#include <cstdint>
#include <string>

#include "zym/replayer.h"

struct AudioSink;

struct RenderRequest {
    zym::Replayer* replayer;  // set up for the render and standing at its start
    int32_t rate;             // frames per second, for the progress line
    bool progress;            // draw the progress line on stderr
};

struct RenderResult {
    int64_t frames = 0;  // frames written
    bool cut = false;    // the bound ended the render before what was asked
};

// Renders into sink until the song ends; false with a reason when the sink
// failed.
bool renderSong(const RenderRequest& request, AudioSink* sink, RenderResult* result, std::string* reason);
