// Small modules built in code for the embedding interface's tests, and the
// frames a replayer renders of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/xmWriter/xmWriter.h"
#include "zym/replayer.h"

namespace replayertest {

// Speed 2 at 125 BPM: 882 frames per tick at 44,100 Hz, 1,764 per row.
constexpr int64_t ROW_FRAMES = 1764;
constexpr int ROWS = 4;

// A sawtooth of 32 frames, looping forward: sloped, so the interpolated and
// panned mix is rarely a whole number.
XmInstrument sawInstrument();

// Two channels; pattern p starts note C-4 + p on channel 0 in every row, and
// channel 1 carries the effects put there.
XmModule toneModule(const std::vector<uint8_t>& orders, int patternCount);

// Sets the effect of channel 1 in a row of a pattern.
void putEffect(XmModule* module, int pattern, int row, uint8_t effect, uint8_t parameter);

// Three orders, a volume slide and a fine tune change (which later playback
// must not inherit): enough to tell renders apart.
std::vector<uint8_t> busyModule();

// A replayer that has loaded bytes at rate with the profile (a test failure
// when it cannot).
zym::Replayer loaded(const std::vector<uint8_t>& bytes, int rate = 44100,
                     zym::Profile profile = zym::Profile::intro);

// Everything the replayer renders from where it stands, up to limit frames,
// in calls of chunk frames.
template <typename Sample>
std::vector<Sample> renderAll(zym::Replayer* replayer, int64_t limit, size_t chunk = 1000);

// A file in the test's temporary folder, removed at the end of the test.
struct TemporaryFile {
    std::filesystem::path path;
    explicit TemporaryFile(const std::string& name, const std::vector<uint8_t>& bytes = {});
    ~TemporaryFile();
};

}  // namespace replayertest
