// The intro's entry point: window, music, then the frame loop until Escape.
#include "app/timeline.h"
#include "app/window.h"
#include "assets/module/embeddedSource.h"
#include "audio/outputStream.h"
#include "song/loadedSong.h"
#include "song/xmReader.h"

#include <GL/gl.h>

// Runs the intro; every way out ends the process with status 1.
int main() {
    openIntroWindow();
    installMemorySource();
    loadedSong = createSong();
    if (loadedSong != nullptr) {
        startOutput();
    }
    for (;;) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFrame();
        // Tested before presenting: the frame that sees the request is never shown.
        if (introEndRequested()) {
            break;
        }
        presentFrame();
    }
    fatalExit(1);
}
