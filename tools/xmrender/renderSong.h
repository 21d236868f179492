// The render loop of xmrender: the song block by block through the output
// stream's block filler, cut where the length asked for ends, with the fade
// and the gain applied to the mix before it becomes 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>

#include "tools/xmrender/renderOptions.h"

namespace zym::detail {
struct Player;
struct PassTracker;
}  // namespace zym::detail

struct AudioSink;

struct RenderRequest {
    zym::detail::Player* player;        // plays the song
    zym::detail::PassTracker* tracker;  // installed on the song; tells where its passes end
    RenderLength length;
    double gainDb;  // 0: the mix as it is
    int32_t rate;   // frames per second, for the progress line
    bool progress;  // draw the progress line on stderr
};

struct RenderResult {
    int64_t frames = 0;  // frames written
    bool cut = false;    // the bound ended the render before what was asked
};

// The frame where the part before the fade ends, from what the tracker
// knows so far (the bound until it has found the end of the passes).
int64_t mainEndFrame(const RenderRequest& request);

// True when the bound ended the main part before the passes or the seconds.
bool cutByBound(const RenderRequest& request);

// Renders into sink from the song's start; false with a reason when the
// render could not start or the sink failed.
bool renderSong(const RenderRequest& request, AudioSink* sink, RenderResult* result, std::string* reason);
