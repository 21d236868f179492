// Byte layout of the module writer: the offsets other programs rely on.
#include "tools/xmWriter/xmWriter.h"

#include <gtest/gtest.h>

using namespace zym::detail;

namespace {

// Low byte first, so the bytes 0x30 0xF8 read as 0xF830. There is no bounds check: at + 1 must lie
// inside bytes.
uint32_t read16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t read32(const std::vector<uint8_t>& bytes, size_t at) {
    return read16(bytes, at) | (read16(bytes, at + 2) << 16);
}

XmModule oneOfEach() {
    XmModule module;
    module.name = "layout";
    module.channelCount = 2;
    module.orders = {0};
    XmPattern pattern;
    pattern.rowCount = 2;
    // Two rows of two channels, row by row. The cells pack to 3 + 1 + 5 + 5 = 14 bytes.
    pattern.cells = {
        {49, 1, 0, 0, 0},       // two fields: mask form, 3 bytes
        {},                     // empty: the mask byte alone
        {49, 1, 0x40, 0xF, 6},  // all five fields: plain form
        {0, 2, 0x10, 3, 7},     // four fields: plain form (mask form is not shorter)
    };
    module.patterns = {pattern};
    XmInstrument instrument;
    XmSample eight;
    eight.frames = {1, 2, 1};
    XmSample sixteen;
    sixteen.sixteenBit = true;
    sixteen.frames = {1000, -1000};
    sixteen.loop = XmLoop::forward;
    sixteen.loopStart = 1;
    sixteen.loopLength = 1;
    instrument.samples = {eight, sixteen};
    module.instruments = {instrument, XmInstrument{}};
    return module;
}

TEST(XmWriter, WritesTheStandardLayout) {
    const std::vector<uint8_t> bytes = writeXm(oneOfEach());
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");
    EXPECT_EQ(bytes[37], 0x1A);
    EXPECT_EQ(read32(bytes, 60), 276u);
    EXPECT_EQ(read16(bytes, 64), 1u);  // song length
    EXPECT_EQ(read16(bytes, 68), 2u);  // channels
    EXPECT_EQ(read16(bytes, 70), 1u);  // patterns
    EXPECT_EQ(read16(bytes, 72), 2u);  // instruments

    // The header size stored at 60 counts from its own field, so the first pattern starts at 60 +
    // 276 = 336.
    const size_t pattern = 336;
    EXPECT_EQ(read32(bytes, pattern), 9u);
    EXPECT_EQ(read16(bytes, pattern + 5), 2u);
    // 0x83 is the mask flag 0x80 with bits 0 and 1 for note and instrument. Four fields with a
    // mask would take five bytes, as many as the plain form.
    const std::vector<uint8_t> cells = {0x83, 49, 1, 0x80, 49, 1, 0x40, 0xF, 6, 0, 2, 0x10, 3, 7};
    // Stops the test on a wrong size, before the slice below reads that many bytes.
    ASSERT_EQ(read16(bytes, pattern + 7), cells.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.data() + pattern + 9, bytes.data() + pattern + 9 + cells.size()), cells);

    // 336 + 9 + 14 = 359; each later offset builds on this one, so one wrong size shifts all that
    // follow.
    const size_t instrument = pattern + 9 + cells.size();
    EXPECT_EQ(read32(bytes, instrument), 263u);
    EXPECT_EQ(read16(bytes, instrument + 27), 2u);
    EXPECT_EQ(read32(bytes, instrument + 29), 40u);
    const size_t firstSample = instrument + 263;
    EXPECT_EQ(read32(bytes, firstSample), 3u);  // 8-bit: bytes = frames
    EXPECT_EQ(bytes[firstSample + 14], 0);
    const size_t secondSample = firstSample + 40;
    EXPECT_EQ(read32(bytes, secondSample), 4u);  // 16-bit: two bytes a frame
    // Loop start and length are stored in bytes: one 16-bit frame gives 2.
    EXPECT_EQ(read32(bytes, secondSample + 4), 2u);
    EXPECT_EQ(read32(bytes, secondSample + 8), 2u);
    // 0x10 marks 16-bit data and 0x01 the forward loop.
    EXPECT_EQ(bytes[secondSample + 14], 0x11);
    // Both sample headers come before the data of either sample.
    const size_t data = secondSample + 40;
    // Each value is the difference from the frame before, starting again from 0 for each sample:
    // -1000 - 1000 = -2000, stored as 0xF830.
    const std::vector<uint8_t> deltas = {1,    1,    0xFF,  // 1, 2, 1
                                         0xE8, 0x03,        // +1000
                                         0x30, 0xF8};       // -2000
    EXPECT_EQ(std::vector<uint8_t>(bytes.data() + data, bytes.data() + data + deltas.size()), deltas);
    const size_t bare = data + deltas.size();
    // An instrument without samples ends after 29 bytes, with no sample headers or data.
    EXPECT_EQ(read32(bytes, bare), 29u);
    EXPECT_EQ(bytes.size(), bare + 29);
}

TEST(XmWriter, LeavesAnEmptyPatternWithoutCellData) {
    XmModule module;
    module.patterns = {XmPattern{}};
    const std::vector<uint8_t> bytes = writeXm(module);
    // A default pattern still declares its 64 rows; only the packed size is 0, so the file ends
    // right after the 9-byte pattern header.
    EXPECT_EQ(read16(bytes, 336 + 5), 64u);
    EXPECT_EQ(read16(bytes, 336 + 7), 0u);
    EXPECT_EQ(bytes.size(), 336u + 9u);
}

}  // namespace
