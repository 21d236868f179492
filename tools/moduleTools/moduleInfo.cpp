#include "tools/moduleTools/moduleInfo.h"

#include "song/song.h"
#include "tools/moduleTools/moduleFile.h"

using namespace zym::detail;

namespace {

// text as a JSON string: quotes, backslashes and control bytes escaped.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// What the playing time covers, e.g. "one pass at 44100 Hz".
std::string lengthNote(const PlayedLength& length) {
    std::string what = length.passes == 0   ? "the time asked for"
                       : length.passes == 1 ? "one pass"
                                            : std::to_string(length.passes) + " passes";
    std::string note = what + " at " + std::to_string(length.rate) + " Hz";
    return length.cut ? note + ", cut short by the bound on the length" : note;
}

// The used pattern count and what it means.
std::string usedPatternsText(const Song& song) {
    if (song.usedPatternCount < 1) return "0";
    return std::to_string(song.usedPatternCount) + " (0 to " + std::to_string(song.usedPatternCount - 1) +
           ", up to the highest number in the order table; one not stored plays as 64 empty rows)";
}

}  // namespace

int32_t countSamples(const Song* song) {
    int32_t total = 0;
    for (int32_t i = 0; song->instruments != nullptr && i < song->instrumentCount; ++i) {
        total += song->instruments[i].sampleCount;
    }
    return total;
}

std::string formatPlayTime(int64_t frames, int32_t rate) {
    int64_t tenths = rate > 0 ? frames * 10 / rate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}

// The figures are the song's as it plays them (after the reader's limits),
// except the title and the stored pattern count, which come from the file.
void printModuleInfo(std::FILE* out, const ModuleFile& file, const PlayedLength& length) {
    const Song& song = *file.song;
    bool linear = (song.flags & FLAG_LINEAR_FREQUENCIES) != 0;
    std::fprintf(out, "Title:            %s\n", file.header.title.c_str());
    std::fprintf(out, "Song length:      %d orders\n", song.songLength);
    std::fprintf(out, "Playing time:     %s (%s)\n", formatPlayTime(length.frames, length.rate).c_str(),
                 lengthNote(length).c_str());
    std::fprintf(out, "Restart position: %d\n", song.restartPosition);
    std::fprintf(out, "Channels:         %d\n", song.channelCount);
    std::fprintf(out, "Stored patterns:  %d (in the file)\n", file.header.storedPatternCount);
    std::fprintf(out, "Used patterns:    %s\n", usedPatternsText(song).c_str());
    std::fprintf(out, "Instruments:      %d\n", song.instrumentCount);
    std::fprintf(out, "Samples:          %d\n", countSamples(&song));
    std::fprintf(out, "Frequency table:  %s\n", linear ? "linear" : "Amiga");
    std::fprintf(out, "Speed:            %d\n", song.defaultSpeed);
    std::fprintf(out, "BPM:              %d\n", song.defaultBpm);
}

void printModuleJson(std::FILE* out, const ModuleFile& file, const PlayedLength& length, const std::string& path) {
    const Song& song = *file.song;
    bool linear = (song.flags & FLAG_LINEAR_FREQUENCIES) != 0;
    double seconds = length.rate > 0 ? static_cast<double>(length.frames) / length.rate : 0.0;
    std::fprintf(out,
                 "{\"file\":%s,\"title\":%s,\"lengthSeconds\":%.3f,\"lengthCut\":%s,\"sampleRate\":%d,"
                 "\"orders\":%d,\"restartPosition\":%d,\"channels\":%d,\"storedPatterns\":%d,"
                 "\"usedPatterns\":%d,\"instruments\":%d,\"samples\":%d,\"frequencyTable\":\"%s\","
                 "\"speed\":%d,\"bpm\":%d}\n",
                 jsonString(path).c_str(), jsonString(file.header.title).c_str(), seconds,
                 length.cut ? "true" : "false", length.rate, song.songLength, song.restartPosition,
                 song.channelCount, file.header.storedPatternCount, song.usedPatternCount, song.instrumentCount,
                 countSamples(&song), linear ? "linear" : "amiga", song.defaultSpeed, song.defaultBpm);
}
