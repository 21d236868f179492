/*
 * Feeds the export its sound from one replayer: opening loads the song and seeks, then each read
 * continues where the last stopped, so reads must follow playing order.
 */
#include "tools/introVideo/introAudio.h"

#include "assets/module/embeddedModule.h"
#include "tools/introVideo/videoSpan.h"

bool openIntroAudio(IntroAudio* audio, std::int64_t skipFrames, std::string* reason) {
    const zym::LoadOptions intro{AUDIO_RATE, zym::Profile::intro};
    if (!audio->replayer.loadMemory(embeddedModule, static_cast<size_t>(embeddedModuleSize), intro)) {
        *reason = std::string("the embedded song cannot be read: ") + audio->replayer.error();
        return false;
    }
    audio->replayer.setPasses(0);
    // The seek takes seconds; dividing as double keeps the fraction, so 66,150 frames at 44,100 Hz
    // give 1.5, not 1.
    if (!audio->replayer.seek(static_cast<double>(skipFrames) / AUDIO_RATE)) {
        *reason = audio->replayer.error();
        return false;
    }
    return true;
}

void readIntroAudio(IntroAudio* audio, std::int16_t* frames, int count) {
    audio->replayer.render(frames, static_cast<size_t>(count));
}

void closeIntroAudio(IntroAudio* audio) {
    audio->replayer.unload();
}
