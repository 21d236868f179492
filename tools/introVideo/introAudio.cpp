#include "tools/introVideo/introAudio.h"

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "output/player.h"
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
            audio->block = renderNextBlock(audio->player, nullptr);
            audio->blockLeft = audio->player->outputSizes.blockFrames;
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
    audio->player = new Player;
    audio->player->source = embeddedModuleSource();
    audio->player->song = createSong(&audio->player->source);
    if (audio->player->song == nullptr) {
        closeIntroAudio(audio);
        *reason = "the embedded song cannot be read";
        return false;
    }
    if (!beginOfflineRender(audio->player)) {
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
    if (audio->player != nullptr) {
        endOfflineRender(audio->player);
        freeSong(audio->player->song);
        delete audio->player;
    }
    *audio = IntroAudio{};
}
