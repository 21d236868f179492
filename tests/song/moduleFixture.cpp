// The module fixtures of the song tests.
#include "tests/song/moduleFixture.h"

#include "song/memorySource.h"

using namespace zym::detail;

SongPointer loadModule(const std::vector<uint8_t>& bytes) {
    const ModuleSource source = memorySourceOver(bytes.data(), static_cast<int32_t>(bytes.size()));
    return SongPointer(createSong(&source));
}

XmSample eightBitSample(std::vector<int16_t> frames) {
    XmSample sample;
    sample.frames = std::move(frames);
    return sample;
}

XmModule smallModule() {
    XmModule module;
    module.channelCount = 2;
    module.orders = {0};
    XmPattern pattern;
    pattern.rowCount = 4;
    // Gives one cell of the 4 x 2 = 8 in the pattern; its second value picks instrument 1, the
    // only one in the module.
    pattern.cells = {{49, 1, 0, 0, 0}};
    module.patterns = {pattern};
    XmSample sample = eightBitSample({0, 10, 20, 30, 40, 30, 20, 10});
    sample.loop = XmLoop::forward;
    // The loop covers frames 2 to 5 (20, 30, 40, 30), leaving two frames on either side of it.
    sample.loopStart = 2;
    sample.loopLength = 4;
    XmInstrument instrument;
    instrument.samples = {sample};
    module.instruments = {instrument};
    return module;
}

size_t instrumentsOffset(const XmModule& module) {
    // Instruments follow the patterns in an XM file, so the size of the module written without
    // them is the offset where the first one starts.
    XmModule withoutInstruments = module;
    withoutInstruments.instruments.clear();
    return writeXm(withoutInstruments).size();
}

size_t sampleHeaderOffset(const XmModule& module, size_t s) {
    return instrumentsOffset(module) + xm::INSTRUMENT_HEADER_SIZE + xm::SAMPLE_HEADER_SIZE * s;
}

void patch16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    // Low byte first, as XM stores numbers: 0x1234 becomes 34 12. at() throws on an offset beyond
    // the image instead of writing outside it.
    bytes.at(at) = static_cast<uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void patch32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // The low half goes first, so 0x12345678 becomes 78 56 34 12.
    patch16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    patch16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}
