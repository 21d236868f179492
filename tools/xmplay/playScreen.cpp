/*
 * Prints straight to standard output and keeps no state: showHeard leaves its line open and
 * rewrites it on each call, so endHeardLine must come before other output.
 */
#include "tools/xmplay/playScreen.h"

#include <cstdio>

#include "tools/moduleTools/moduleFile.h"
#include "tools/moduleTools/moduleInfo.h"
#include "tools/xmplay/ringPlayer.h"

void showKeys(bool loop) {
    std::printf("Keys: space pauses, left/right arrows change the order, n/p the module, q or Escape quits%s\n",
                loop ? "; songs loop" : "");
    std::fflush(stdout);
}

void showModule(const ModuleFile& file, const std::string& path, int32_t index, int32_t count) {
    const zym::Replayer& song = file.replayer;
    const std::string title = song.title();
    // index counts from 0: the first of three modules shows as [1/3].
    if (count > 1) std::printf("[%d/%d] %s\n", index + 1, count, path.c_str());
    std::printf("%s\n", title.empty() ? "(untitled)" : title.c_str());
    std::printf("%d channels, %d patterns, %d instruments\n", song.channelCount(), file.header.storedPatternCount,
                song.instrumentCount());
    std::fflush(stdout);
}

std::string songLengthText(int64_t frames, int32_t rate, bool cut) {
    return (cut ? ">" : "") + formatPlayTime(frames, rate);
}

void showHeard(const HeardBlock& heard, int32_t songLength, const std::string& length, bool paused) {
    // Cut to whole tenths before splitting, so the parts agree: 83.47 s gives 834, shown as
    // 1:23.4.
    const int64_t tenths = static_cast<int64_t>(heard.seconds * 10);
    // The eight blanks are as wide as the paused mark and wipe it after resuming.
    std::printf("\rorder %3d/%-3d  row %3d  %d:%02d.%d / %s%s ", heard.order, songLength, heard.row,
                static_cast<int>(tenths / 600), static_cast<int>(tenths / 10 % 60), static_cast<int>(tenths % 10),
                length.c_str(), paused ? "  paused" : "        ");
    // Without a newline, a line-buffered terminal could hold the text back.
    std::fflush(stdout);
}

void endHeardLine() {
    std::printf("\n");
    std::fflush(stdout);
}
