// Envelopes stepped tick by tick: segments, last point, sustain, loops, and
// shapes with counts that do not fit their points.
#include "engine/channel.h"
#include "engine/envelopes.h"
#include "song/song.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zym::detail;

namespace {

// An envelope with its points on the heap, exactly ENVELOPE_CAPACITY of them,
// so that a read past the table is caught by the address sanitizer.
struct EnvelopeFixture {
    std::unique_ptr<EnvelopePoint[]> points{new EnvelopePoint[ENVELOPE_CAPACITY]{}};
    EnvelopeShape shape{};
    Channel channel{};

    EnvelopeFixture(std::vector<EnvelopePoint> given, uint8_t flags) {
        for (size_t i = 0; i < given.size(); ++i) points[i] = given[i];
        shape = {points.get(), uint8_t(given.size()), uint8_t(ENVELOPE_ON | flags), 0, 0, 0};
        channel.volEnvOut = 64;
    }

    // Steps the volume envelope as the callers do (not once it is done);
    // returns the outputs.
    std::vector<int32_t> run(int ticks) {
        std::vector<int32_t> outs;
        for (int i = 0; i < ticks; ++i) {
            channel.changes = 0;
            if (!channel.volEnvDone) envelopeStep(&channel, volumeEnvelopeState(&channel), shape, CHANGE_VOLUME);
            outs.push_back(channel.volEnvOut);
        }
        return outs;
    }
};

TEST(Envelope, FallingSegmentThenStopsAtTheLastPoint) {
    EnvelopeFixture envelope({{0, 64}, {10, 0}}, 0);
    EXPECT_EQ(envelope.run(13), (std::vector<int32_t>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0, 0}));
    EXPECT_EQ(envelope.channel.volEnvDone, 1);
    EXPECT_EQ(envelope.channel.volEnvTick, 10);  // the last point does not advance the tick
    EXPECT_EQ(envelope.channel.volEnvStep, -64 * 65536 / 10);
}

TEST(Envelope, EveryStepMarksItsChangeBit) {
    EnvelopeFixture envelope({{0, 0}, {2, 64}}, 0);
    for (int tick = 0; tick < 3; ++tick) {
        envelope.channel.changes = 0;
        envelopeStep(&envelope.channel, panningEnvelopeState(&envelope.channel), envelope.shape, CHANGE_PANNING);
        EXPECT_EQ(envelope.channel.changes, CHANGE_PANNING) << tick;
    }
    EXPECT_EQ(envelope.channel.panEnvOut, 64);
    EXPECT_EQ(envelope.channel.panEnvDone, 1);
    EXPECT_EQ(envelope.channel.volEnvTick, 0);  // the other envelope is untouched
}

TEST(Envelope, SustainHoldsUntilKeyOffThenContinues) {
    EnvelopeFixture envelope({{0, 0}, {2, 40}, {4, 0}}, ENVELOPE_SUSTAIN);
    envelope.shape.sustainPoint = 1;
    EXPECT_EQ(envelope.run(6), (std::vector<int32_t>{0, 20, 40, 40, 40, 40}));
    EXPECT_EQ(envelope.channel.volEnvTick, 2);
    envelope.channel.keyOff = 1;
    EXPECT_EQ(envelope.run(4), (std::vector<int32_t>{40, 20, 0, 0}));
    EXPECT_EQ(envelope.channel.volEnvDone, 1);
}

TEST(Envelope, LoopRepeatsAndSustainInsideTheLoopStillHolds) {
    EnvelopeFixture envelope({{0, 0}, {2, 32}, {4, 64}, {6, 0}}, ENVELOPE_LOOP);
    envelope.shape.loopStart = 1;
    envelope.shape.loopEnd = 2;
    // 0 16 32 48 | at point 2 (tick 4) back to point 1 (tick 2): 32 48 | 32 48 ...
    EXPECT_EQ(envelope.run(9), (std::vector<int32_t>{0, 16, 32, 48, 32, 48, 32, 48, 32}));
    EXPECT_EQ(envelope.channel.volEnvDone, 0);
}

TEST(Envelope, LoopEndingOnTheLastPointRepeatsForEver) {
    EnvelopeFixture envelope({{0, 64}, {2, 0}}, ENVELOPE_LOOP);
    envelope.shape.loopStart = 0;
    envelope.shape.loopEnd = 1;
    EXPECT_EQ(envelope.run(7), (std::vector<int32_t>{64, 32, 64, 32, 64, 32, 64}));
    EXPECT_EQ(envelope.channel.volEnvDone, 0);
}

TEST(Envelope, PointsOnTheSameTickGiveNoStep) {
    EnvelopeFixture envelope({{0, 10}, {0, 50}, {2, 50}}, 0);
    // Point 0 starts a zero-width segment; its step is 0 instead of a division by 0.
    EXPECT_EQ(envelope.run(2), (std::vector<int32_t>{10, 10}));
}

TEST(Envelope, BadCountsNeverReadPastThePointTable) {
    // Twenty points rising to the last, a count past the table, and a loop
    // whose start lies beyond the points: the last usable point ends it.
    EnvelopeFixture envelope({}, ENVELOPE_LOOP | ENVELOPE_SUSTAIN);
    for (int i = 0; i < ENVELOPE_CAPACITY; ++i)
        envelope.points[static_cast<size_t>(i)] = {uint16_t(i), uint16_t(i)};
    envelope.shape.pointCount = 200;
    envelope.shape.loopStart = 90;
    envelope.shape.loopEnd = 19;
    envelope.shape.sustainPoint = 250;
    std::vector<int32_t> outs = envelope.run(25);
    EXPECT_EQ(outs[19], 19);
    EXPECT_EQ(outs[24], 19);
    EXPECT_EQ(envelope.channel.volEnvDone, 1);
}

TEST(Envelope, LevelsBeyondTheUsualRangeStayDefined) {
    // A level too large for 16.16 in 32 bits must not overflow (the sanitizer
    // build stops on signed overflow).
    EnvelopeFixture envelope({{0, 0}, {1, 65535}, {3, 0}}, 0);
    std::vector<int32_t> outs = envelope.run(4);
    EXPECT_EQ(outs[0], 0);
    EXPECT_EQ(envelope.channel.volEnvDone, 1);
    EXPECT_EQ(outs[3], 0);
}

TEST(Envelope, ShapesComeFromTheirInstrumentFields) {
    Instrument instrument{};
    instrument.volumePointCount = 3;
    instrument.volumeEnvelopeFlags = 7;
    instrument.volumeSustainPoint = 1;
    instrument.volumeLoopStart = 0;
    instrument.volumeLoopEnd = 2;
    instrument.panningPointCount = 4;
    instrument.panningEnvelopeFlags = 1;
    instrument.panningSustainPoint = 3;
    instrument.panningLoopStart = 2;
    instrument.panningLoopEnd = 1;
    EnvelopeShape volume = volumeEnvelopeShape(&instrument);
    EnvelopeShape panning = panningEnvelopeShape(&instrument);
    EXPECT_EQ(volume.points, instrument.volumeEnvelope);
    EXPECT_EQ(panning.points, instrument.panningEnvelope);
    EXPECT_EQ((std::vector<int>{volume.pointCount, volume.flags, volume.sustainPoint, volume.loopStart,
                                volume.loopEnd}),
              (std::vector<int>{3, 7, 1, 0, 2}));
    EXPECT_EQ((std::vector<int>{panning.pointCount, panning.flags, panning.sustainPoint, panning.loopStart,
                                panning.loopEnd}),
              (std::vector<int>{4, 1, 3, 2, 1}));
}

}  // namespace
