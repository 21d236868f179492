// Releases a song and everything it owns.
#pragma once

namespace zym::detail {

struct Song;

// Called by freeSong before any of the song is released. The layer that plays
// songs sits above this one: a player registers the hook on the song it
// starts playing, so that the song is never freed under a stream or a render
// that still reads it. The call runs downwards through the hook, never
// through an include.
using SongReleaseHook = void (*)(Song* song, void* owner);

// Sets the hook freeSong calls first on song, with owner; null sets none.
void setSongReleaseHook(Song* song, SongReleaseHook hook, void* owner);

// Calls the release hook, then releases the song's samples, instruments,
// patterns and the song itself. False for a null song, else true.
bool freeSong(Song* song);

}  // namespace zym::detail
