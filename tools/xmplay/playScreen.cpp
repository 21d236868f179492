#include "tools/xmplay/playScreen.h"

#include <cstdio>

#include "output/outputState.h"
#include "song/song.h"
#include "tools/moduleTools/moduleFile.h"
#include "tools/moduleTools/moduleInfo.h"

using namespace zym::detail;

void showKeys(bool loop) {
    std::printf("Keys: space pauses, left/right arrows change the order, n/p the module, q or Escape quits%s\n",
                loop ? "; songs loop" : "");
    std::fflush(stdout);
}

void showModule(const ModuleFile& file, const std::string& path, int32_t index, int32_t count) {
    const Song& song = *file.song;
    if (count > 1) std::printf("[%d/%d] %s\n", index + 1, count, path.c_str());
    std::printf("%s\n", file.header.title.empty() ? "(untitled)" : file.header.title.c_str());
    std::printf("%d channels, %d patterns, %d instruments\n", song.channelCount, file.header.storedPatternCount,
                song.instrumentCount);
    std::fflush(stdout);
}

std::string songLengthText(int64_t frames, int32_t rate, bool cut) {
    return (cut ? ">" : "") + formatPlayTime(frames, rate);
}

void showHeard(const BlockInfo& info, int32_t songLength, const std::string& length, bool paused) {
    int32_t tenths = info.elapsedMs / 100;
    std::printf("\rorder %3d/%-3d  row %3d  %d:%02d.%d / %s%s ", info.order, songLength, info.row, tenths / 600,
                tenths / 10 % 60, tenths % 10, length.c_str(), paused ? "  paused" : "        ");
    std::fflush(stdout);
}

void endHeardLine() {
    std::printf("\n");
    std::fflush(stdout);
}
