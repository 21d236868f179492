// The intro's frame loop.
#pragma once

namespace zym::detail {
struct Player;
}  // namespace zym::detail

// Runs frames until Escape or a close request, then returns. Each frame waits
// for its moment on the music's clock (taking in window events meanwhile),
// skips the frames that a slow one has passed, is drawn at 1366 x 768 into
// the picture and shown scaled in the window as it is now. `musicPlays`
// tells whether the player's output stream started.
void runIntroLoop(zym::detail::Player* player, bool musicPlays);
