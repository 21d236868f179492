// Releases a song and everything it owns.
#pragma once

namespace zym::detail {

struct Song;

// Called by freeSong before any of the song is released. The layer that plays
// songs sits above this one and registers the hook, so that a song is never
// freed under a stream that still reads it: the call runs downwards through
// the hook, never through an include.
using SongReleaseHook = void (*)(Song* song);

// Sets the hook freeSong calls first; null sets none.
void setSongReleaseHook(SongReleaseHook hook);

// Calls the release hook, then releases the song's samples, instruments,
// patterns and the song itself. False for a null song, else true.
bool freeSong(Song* song);

}  // namespace zym::detail
