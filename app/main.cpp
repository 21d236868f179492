// The intro's entry point: window, music, then the frame loop until Escape.
#include "app/introLoop.h"
#include "app/window.h"
#include "assets/module/embeddedSource.h"
#include "output/outputStream.h"
#include "output/player.h"
#include "song/xmReader.h"

using namespace zym::detail;

// Runs the intro; every way out ends the process with status 1. The player
// is never released: the stream plays on until the process exit ends it.
int main() {
    openIntroWindow();
    Player* player = new Player;
    player->source = embeddedModuleSource();
    player->song = createSong(&player->source);
    const bool musicPlays = player->song != nullptr && startOutput(player);
    runIntroLoop(player, musicPlays);
    fatalExit(1);
}
