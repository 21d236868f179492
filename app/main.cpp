// The intro's entry point: window, music, then the frame loop until Escape.
#include "app/introLoop.h"
#include "app/window.h"
#include "assets/module/embeddedSource.h"
#include "output/outputStream.h"
#include "song/xmReader.h"

using namespace zym::detail;

// Runs the intro; every way out ends the process with status 1.
int main() {
    openIntroWindow();
    installMemorySource();
    loadedSong = createSong();
    const bool musicPlays = loadedSong != nullptr && startOutput();
    runIntroLoop(musicPlays);
    fatalExit(1);
}
