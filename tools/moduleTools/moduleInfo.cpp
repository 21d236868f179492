#include "tools/moduleTools/moduleInfo.h"

#include "song/song.h"
#include "tools/moduleTools/moduleFile.h"

int32_t countSamples(const Song* song) {
    int32_t total = 0;
    for (int32_t i = 0; song->instruments != nullptr && i < song->instrumentCount; ++i) {
        total += song->instruments[i].sampleCount;
    }
    return total;
}

// The figures are the song's as it plays them (after the reader's limits),
// except the title and the stored pattern count, which come from the file.
void printModuleInfo(std::FILE* out, const ModuleFile& file) {
    const Song& song = *file.song;
    bool linear = (song.flags & FLAG_LINEAR_FREQUENCIES) != 0;
    std::fprintf(out, "Title:            %s\n", file.header.title.c_str());
    std::fprintf(out, "Song length:      %d\n", song.songLength);
    std::fprintf(out, "Restart position: %d\n", song.restartPosition);
    std::fprintf(out, "Channels:         %d\n", song.channelCount);
    std::fprintf(out, "Stored patterns:  %d\n", file.header.storedPatternCount);
    std::fprintf(out, "Used patterns:    %d\n", song.usedPatternCount);
    std::fprintf(out, "Instruments:      %d\n", song.instrumentCount);
    std::fprintf(out, "Samples:          %d\n", countSamples(&song));
    std::fprintf(out, "Frequency table:  %s\n", linear ? "linear" : "Amiga");
    std::fprintf(out, "Speed:            %d\n", song.defaultSpeed);
    std::fprintf(out, "BPM:              %d\n", song.defaultBpm);
}
