#include "tools/moduleTools/moduleInfo.h"

#include "tools/moduleTools/moduleFile.h"

namespace {

// text as a JSON string: quotes, backslashes and control bytes escaped.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char character : text) {
        // The unsigned value keeps bytes from 0x80 up out of the control-byte branch where char is
        // signed. They are copied unchanged, so UTF-8 text passes through as it is.
        const auto c = static_cast<unsigned char>(character);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            // A tab (0x09) becomes a backslash, u and 0009: six characters, which fit here with
            // the terminator.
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

// One more than the highest pattern number among the played order entries.
int usedPatternCount(const zym::Replayer& replayer) {
    int used = 0;
    for (int order = 0; order < replayer.orderCount(); ++order)
        used = replayer.orderPattern(order) + 1 > used ? replayer.orderPattern(order) + 1 : used;
    return used;
}

// The used pattern count and what it means.
std::string usedPatternsText(const zym::Replayer& replayer) {
    const int used = usedPatternCount(replayer);
    if (used < 1) return "0";
    return std::to_string(used) + " (0 to " + std::to_string(used - 1) +
           ", up to the highest number in the order table; one not stored plays as 64 empty rows)";
}

// Calls take(instrument, first sample, sample count) for every instrument:
// the library counts samples over all instruments in order, so each
// instrument's begin where the earlier instruments' end.
template <typename Take>
void forEachInstrument(const zym::Replayer& replayer, Take take) {
    int firstSample = 0;
    for (int i = 0; i < replayer.instrumentCount(); ++i) {
        const int samples = replayer.instrumentSampleCount(i);
        take(i, firstSample, samples);
        firstSample += samples;
    }
}

}  // namespace

std::string formatPlayTime(int64_t frames, int32_t rate) {
    // Multiplying before dividing keeps the tenths, which are rounded down: 3000000 frames at
    // 44100 Hz give 680 tenths, printed as "1:08.0". Minutes are not carried into hours, and a
    // rate of 0 or less gives "0:00.0".
    int64_t tenths = rate > 0 ? frames * 10 / rate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}

// The figures are the song's as it plays them (after the reader's limits),
// except the stored pattern count, which comes from the file.
void printModuleInfo(std::FILE* out, const ModuleFile& file, const PlayedLength& length) {
    const zym::Replayer& song = file.replayer;
    std::fprintf(out, "Title:            %s\n", song.title().c_str());
    std::fprintf(out, "Tracker:          %s\n", song.trackerName().c_str());
    std::fprintf(out, "Song length:      %d orders\n", song.orderCount());
    std::fprintf(out, "Playing time:     %s (%s)\n", formatPlayTime(length.frames, length.rate).c_str(),
                 lengthNote(length).c_str());
    std::fprintf(out, "Restart position: %d\n", song.restartPosition());
    std::fprintf(out, "Channels:         %d\n", song.channelCount());
    std::fprintf(out, "Stored patterns:  %d (in the file)\n", file.header.storedPatternCount);
    std::fprintf(out, "Used patterns:    %s\n", usedPatternsText(song).c_str());
    std::fprintf(out, "Instruments:      %d\n", song.instrumentCount());
    std::fprintf(out, "Samples:          %d\n", song.sampleCount());
    std::fprintf(out, "Frequency table:  %s\n", song.linearFrequencies() ? "linear" : "Amiga");
    std::fprintf(out, "Speed:            %d\n", song.initialSpeed());
    std::fprintf(out, "BPM:              %d\n", song.initialTempo());
    forEachInstrument(song, [&](int instrument, int firstSample, int samples) {
        std::string line = "Instrument " + std::to_string(instrument + 1) + ":";
        line.resize(18, ' ');
        line += "\"" + song.instrumentName(instrument) + "\" with " + (samples == 0 ? "no samples" : "samples ");
        for (int s = 0; s < samples; ++s)
            line += (s == 0 ? "\"" : ", \"") + song.sampleName(firstSample + s) + "\"";
        std::fprintf(out, "%s\n", line.c_str());
    });
}

void printModuleJson(std::FILE* out, const ModuleFile& file, const PlayedLength& length, const std::string& path) {
    const zym::Replayer& song = file.replayer;
    const double seconds = length.rate > 0 ? static_cast<double>(length.frames) / length.rate : 0.0;
    std::string instruments = "[";
    forEachInstrument(song, [&](int instrument, int firstSample, int samples) {
        instruments += std::string(instrument == 0 ? "" : ",") +
                       "{\"name\":" + jsonString(song.instrumentName(instrument)) + ",\"samples\":[";
        for (int s = 0; s < samples; ++s)
            instruments += (s == 0 ? "" : ",") + jsonString(song.sampleName(firstSample + s));
        instruments += "]}";
    });
    instruments += "]";
    std::fprintf(out,
                 "{\"file\":%s,\"title\":%s,\"tracker\":%s,\"lengthSeconds\":%.3f,\"lengthCut\":%s,"
                 "\"sampleRate\":%d,\"orders\":%d,\"restartPosition\":%d,\"channels\":%d,\"storedPatterns\":%d,"
                 "\"usedPatterns\":%d,\"instruments\":%d,\"samples\":%d,\"frequencyTable\":\"%s\","
                 "\"speed\":%d,\"bpm\":%d,\"instrumentNames\":%s}\n",
                 jsonString(path).c_str(), jsonString(song.title()).c_str(),
                 jsonString(song.trackerName()).c_str(), seconds, length.cut ? "true" : "false", length.rate,
                 song.orderCount(), song.restartPosition(), song.channelCount(), file.header.storedPatternCount,
                 usedPatternCount(song), song.instrumentCount(), song.sampleCount(),
                 song.linearFrequencies() ? "linear" : "amiga", song.initialSpeed(), song.initialTempo(),
                 instruments.c_str());
}
