#include "tools/introVideo/introAudio.h"

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

#include <algorithm>
#include <cstring>

using namespace zym::detail;

namespace {

// Moves on by `count` frames, copying them into `frames` when not null.
void takeFrames(IntroAudio* audio, std::int16_t* frames, std::int64_t count) {
    while (count > 0) {
        if (audio->blockLeft == 0) {
            audio->block = renderNextBlock(nullptr);
            audio->blockLeft = outputSizes.blockFrames;
        }
        const int taken = int(std::min<std::int64_t>(count, audio->blockLeft));
        if (frames != nullptr) {
            std::memcpy(frames, audio->block, std::size_t(taken) * 2 * sizeof(std::int16_t));
            frames += std::size_t(taken) * 2;
        }
        audio->block += std::size_t(taken) * 2;
        audio->blockLeft -= taken;
        count -= taken;
    }
}

}  // namespace

bool openIntroAudio(IntroAudio* audio, std::int64_t skipFrames, std::string* reason) {
    *audio = IntroAudio{};
    installMemorySource();
    audio->song = createSong();
    if (audio->song == nullptr) {
        *reason = "the embedded song cannot be read";
        return false;
    }
    if (!beginOfflineRender(audio->song)) {
        *reason = "not enough memory to render the song";
        closeIntroAudio(audio);
        return false;
    }
    takeFrames(audio, nullptr, skipFrames);
    return true;
}

void readIntroAudio(IntroAudio* audio, std::int16_t* frames, int count) {
    takeFrames(audio, frames, count);
}

void closeIntroAudio(IntroAudio* audio) {
    endOfflineRender();
    freeSong(audio->song);
    *audio = IntroAudio{};
}
