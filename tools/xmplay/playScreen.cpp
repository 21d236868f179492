#include "tools/xmplay/playScreen.h"

#include <cstdio>

#include "audio/outputState.h"
#include "song/song.h"
#include "tools/moduleTools/moduleFile.h"

void showModule(const ModuleFile& file, bool loop) {
    const Song& song = *file.song;
    std::printf("%s\n", file.header.title.empty() ? "(untitled)" : file.header.title.c_str());
    std::printf("%d channels, %d patterns, %d instruments\n", song.channelCount, file.header.storedPatternCount,
                song.instrumentCount);
    std::printf("q or Escape quits%s\n", loop ? "; the song loops" : "");
    std::fflush(stdout);
}

void showHeard(const BlockInfo& info, int32_t songLength) {
    int32_t tenths = info.elapsedMs / 100;
    std::printf("\rorder %3d/%-3d  row %3d  %d:%02d.%d ", info.order, songLength, info.row, tenths / 600,
                tenths / 10 % 60, tenths % 10);
    std::fflush(stdout);
}

void endHeardLine() {
    std::printf("\n");
    std::fflush(stdout);
}
