/*
 * Builds small XM modules in memory and reads rendered audio back as 16-bit samples. busyModule
 * starts from what toneModule builds and widens it to 32 channels, and putEffect edits one cell of
 * a finished module. All three find a cell at row times channelCount plus channel, so a pattern's
 * cells must be sized for the module's channel count.
 */
#include "tests/tools/toolModules.h"

#include <sndfile.h>

using namespace zym::detail;

namespace {

// A square wave of 32 frames, looping forward over its whole length.
XmInstrument squareInstrument() {
    XmSample sample;
    for (int i = 0; i < 32; ++i) sample.frames.push_back(i < 16 ? 60 : -60);
    sample.loop = XmLoop::forward;
    sample.loopStart = 0;
    sample.loopLength = 32;
    XmInstrument instrument;
    instrument.name = "square";
    instrument.samples.push_back(sample);
    return instrument;
}

}  // namespace

XmModule toneModule(const std::vector<uint8_t>& orders, int patternCount, uint16_t rows) {
    XmModule module;
    module.name = "tool test";
    module.channelCount = 2;
    module.defaultSpeed = 2;
    module.defaultBpm = 125;
    module.orders = orders;
    for (int p = 0; p < patternCount; ++p) {
        XmPattern pattern;
        pattern.rowCount = rows;
        pattern.cells.resize(static_cast<size_t>(rows) * module.channelCount);
        // Pattern 0 starts note 49 and pattern 1 note 50, so the pitch tells the patterns apart.
        pattern.cells[0].note = static_cast<uint8_t>(49 + p);  // C-4 and up
        pattern.cells[0].instrument = 1;
        module.patterns.push_back(pattern);
    }
    module.instruments.push_back(squareInstrument());
    return module;
}

XmModule busyModule(uint16_t rows) {
    XmModule module = toneModule({0}, 1, rows);
    module.channelCount = 32;
    XmPattern& pattern = module.patterns[0];
    // toneModule sized the cells for two channels; they are replaced to match 32, which also drops
    // its note. 4 rows need 128 cells.
    pattern.cells.assign(size_t{rows} * module.channelCount, XmCell{});
    for (uint8_t channel = 0; channel < 32; ++channel) {
        pattern.cells[channel].note = static_cast<uint8_t>(37 + channel);
        pattern.cells[channel].instrument = 1;
    }
    return module;
}

void putEffect(XmModule* module, int pattern, int row, uint8_t effect, uint8_t parameter) {
    // With two channels, row 2 gives index 2 * 2 + 1 = 5.
    XmCell& cell =
        module->patterns[static_cast<size_t>(pattern)].cells[static_cast<size_t>(row) * module->channelCount + 1];
    cell.effect = effect;
    cell.parameter = parameter;
}

AudioFile readAudio(const std::string& path) {
    AudioFile audio;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return audio;
    audio.opened = true;
    audio.format = info.format;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.frames = info.frames;
    audio.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t read = sf_readf_short(file, audio.samples.data(), info.frames);
    // A read that stops early shrinks samples to what came, while frames keeps the header's count.
    audio.samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    sf_close(file);
    return audio;
}
