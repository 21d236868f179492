// The render loop of xmrender: the song block by block through the output
// stream's block filler, cut at the end of the song or at the limit.
#pragma once

#include <cstdint>
#include <string>

struct Song;
struct AudioSink;
struct PassTracker;

struct RenderRequest {
    Song* song;
    PassTracker* tracker;   // installed on the song; ends the render at its end frame
    int64_t limitFrames;    // never more frames than this
    bool progress;          // draw the progress line on stderr
};

// Renders into sink from the song's start; gives the frames written, or -1
// with a reason when the render could not start or the sink failed.
int64_t renderSong(const RenderRequest& request, AudioSink* sink, std::string* reason);
