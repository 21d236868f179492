/*
 * Builds two-channel songs in memory and turns them into bytes and rendered frames for the
 * replayer tests. toneModule supplies the base song around sawInstrument, putEffect edits its
 * second channel, and writeXm serialises the result. Those bytes go through loaded, and renderAll
 * advances the replayer it returns, so a second call goes on where the first stopped.
 */
#include "tests/zym/replayerModules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace replayertest {

XmInstrument sawInstrument() {
    XmSample sample;
    for (int i = 0; i < 32; ++i) sample.frames.push_back(static_cast<int16_t>(i * 8 - 128));
    sample.loop = XmLoop::forward;
    sample.loopLength = 32;
    sample.panning = 80;
    XmInstrument instrument;
    instrument.samples.push_back(sample);
    return instrument;
}

XmModule toneModule(const std::vector<uint8_t>& orders, int patternCount) {
    XmModule module;
    module.channelCount = 2;
    module.defaultSpeed = 2;
    module.defaultBpm = 125;
    module.flags = 1;
    module.orders = orders;
    for (int p = 0; p < patternCount; ++p) {
        XmPattern pattern;
        pattern.rowCount = ROWS;
        pattern.cells.resize(ROWS * 2);
        for (int row = 0; row < ROWS; ++row) {
            pattern.cells[static_cast<size_t>(row) * 2].note = static_cast<uint8_t>(49 + p);
            pattern.cells[static_cast<size_t>(row) * 2].instrument = 1;
        }
        module.patterns.push_back(pattern);
    }
    module.instruments.push_back(sawInstrument());
    return module;
}

void putEffect(XmModule* module, int pattern, int row, uint8_t effect, uint8_t parameter) {
    // Cells lie row by row, two to a row, so row 3 of channel 1 is cell 7. The pattern and row
    // must exist, since the indexing is unchecked.
    XmCell& cell = module->patterns[static_cast<size_t>(pattern)].cells[static_cast<size_t>(row) * 2 + 1];
    cell.effect = effect;
    cell.parameter = parameter;
}

std::vector<uint8_t> busyModule() {
    XmModule module = toneModule({0, 1, 2}, 3);
    module.patterns[1].cells[1] = XmCell{61, 1, 0x30, 0xA, 0x04};
    putEffect(&module, 2, 0, 0xE, 0x57);
    return writeXm(module);
}

zym::Replayer loaded(const std::vector<uint8_t>& bytes, int rate, zym::Profile profile) {
    zym::Replayer replayer;
    // ASSERT cannot be used in a function that returns a value, so after a failure the caller
    // still gets the replayer, without a song.
    EXPECT_TRUE(replayer.loadMemory(bytes.data(), bytes.size(), zym::LoadOptions{rate, profile}))
        << replayer.error();
    return replayer;
}

template <typename Sample>
std::vector<Sample> renderAll(zym::Replayer* replayer, int64_t limit, size_t chunk) {
    const size_t channels = static_cast<size_t>(replayer->outputChannels());
    std::vector<Sample> out;
    std::vector<Sample> piece(chunk * channels);
    while (static_cast<int64_t>(out.size() / channels) < limit) {
        // The last call asks only for what is left: limit 2500 with chunk 1000 gives 1000, 1000
        // and 500.
        const size_t asked = std::min<size_t>(chunk, static_cast<size_t>(limit) - out.size() / channels);
        const size_t got = replayer->render(piece.data(), asked);
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got * channels));
        if (got < asked) break;
    }
    return out;
}

// The template's body is in this source file, so each sample type the tests use must be
// instantiated here to link.
template std::vector<int16_t> renderAll(zym::Replayer*, int64_t, size_t);
template std::vector<float> renderAll(zym::Replayer*, int64_t, size_t);

TemporaryFile::TemporaryFile(const std::string& name, const std::vector<uint8_t>& bytes)
    : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    // The unnamed stream is destroyed at the end of this statement, so the file is closed before a
    // test opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TemporaryFile::~TemporaryFile() {
    // Tests may have deleted the file or put a folder in its place; remove_all copes with both.
    std::filesystem::remove_all(path);
}

}  // namespace replayertest
