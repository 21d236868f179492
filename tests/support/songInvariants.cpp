// The loaded-song invariants, checked field by field.
#include "tests/support/songInvariants.h"

#include "song/song.h"

using namespace zym::detail;

namespace {

// The first fault of one envelope, or empty.
std::string envelopeFault(uint8_t count, uint8_t sustain, uint8_t loopStart, uint8_t loopEnd) {
    // The count is tested first, so the index test below works with a count already known to be in
    // range.
    if (count > ENVELOPE_POINTS_READ) return "more than 12 envelope points";
    // An envelope of no points gets a limit of 1, so its three indices must all be 0: with count 0
    // a sustain point of 0 passes and 1 fails. With count 5 the indices may run from 0 to 4.
    const int limit = count > 0 ? count : 1;
    if (sustain >= limit || loopStart >= limit || loopEnd >= limit) {
        return "an envelope point index at or past the point count";
    }
    return {};
}

// The first fault of one owned sample, or empty.
std::string sampleFault(const Sample& sample) {
    if (sample.loopMode != LOOP_NONE && sample.loopMode != LOOP_FORWARD && sample.loopMode != LOOP_PINGPONG) {
        return "a loop mode other than 1, 2 or 4";
    }
    // An empty sample is finished with here: its loop fields are not looked at, so a loop length
    // of 0 is no fault for it.
    if (sample.length == 0) return sample.data == nullptr ? "" : "data on an empty sample";
    if (sample.data == nullptr) return "a sample without data";
    if (sample.bitsPerSample != 16) return "sample frames not widened to 16 bits";
    if (sample.loopLength == 0) return "a loop of no frames";
    // Added in 64 bits so that a huge start cannot wrap round: 4294967295 + 2 would come to 1 in
    // 32 bits and pass the test below.
    const uint64_t loopEnd = static_cast<uint64_t>(sample.loopStart) + sample.loopLength;
    if (loopEnd > sample.length) return "a loop reaching past the sample's end";
    // Without a loop the loop fields must still cover the whole sample: start 0 and loop length
    // equal to the length.
    if (sample.loopMode == LOOP_NONE && (sample.loopStart != 0 || loopEnd != sample.length)) {
        return "an unlooped sample not spanning its length";
    }
    // Reads eight frames past the length, so the buffer must be at least that much longer than the
    // sample.
    for (uint32_t i = sample.length; i < sample.length + 8; ++i) {
        // One spare frame may hold a value: the one at the loop's end, when the loop runs to the
        // sample's last frame. With length 100, loop start 40 and loop length 60, frame 100 may be
        // anything and frames 101 to 107 must be 0. A loop ending at 80 leaves all eight to be 0.
        if (sample.data[i] != 0 && !(sample.loopMode != LOOP_NONE && i == loopEnd)) {
            return "a spare frame that is not zero";
        }
    }
    // The views are made only when an interpolation that reads them is chosen.
    if (sample.paddedFrames == nullptr)
        return sample.paddedLoop == nullptr ? "" : "a loop view without its note view";
    if ((sample.paddedLoop != nullptr) != (sample.loopMode != LOOP_NONE)) {
        return sample.paddedLoop == nullptr ? "a loop without its loop view" : "a loop view without a loop";
    }
    return {};
}

// The first fault of one instrument, or empty.
std::string instrumentFault(const Instrument& instrument) {
    if (instrument.sampleCount < 0 || instrument.sampleCount > SAMPLES_PER_INSTRUMENT) {
        return "a sample count outside 0 to 16";
    }
    // Walks every slot, used or not, so that a slot index beyond the sample count still finds a
    // sample.
    for (int s = 0; s < SAMPLES_PER_INSTRUMENT; ++s) {
        const Sample* sample = instrument.samples[s];
        if (sample == nullptr) return "a null sample slot";
        // Compares addresses: another sample that merely has no data does not pass for an unused
        // slot.
        if (s >= instrument.sampleCount && sample != &emptySample) {
            return "a slot past the sample count not on emptySample";
        }
        if (s < instrument.sampleCount) {
            std::string fault = sampleFault(*sample);
            if (!fault.empty()) return fault;
        }
    }
    std::string fault = envelopeFault(instrument.volumePointCount, instrument.volumeSustainPoint,
                                      instrument.volumeLoopStart, instrument.volumeLoopEnd);
    if (!fault.empty()) return "volume: " + fault;
    fault = envelopeFault(instrument.panningPointCount, instrument.panningSustainPoint,
                          instrument.panningLoopStart, instrument.panningLoopEnd);
    return fault.empty() ? "" : "panning: " + fault;
}

// The first fault of the song settings and the order table, or empty.
std::string headerFault(const Song& song) {
    // Comes first because the restart test and the walk over the order table below both rely on
    // this length.
    if (song.songLength < 1 || song.songLength > ORDER_TABLE_SIZE) return "song length outside 1 to 256";
    if (song.restartPosition < 0 || song.restartPosition >= song.songLength) {
        return "restart position outside the song";
    }
    if (song.channelCount < 1 || song.channelCount > 32) return "channel count outside 1 to 32";
    if (song.defaultBpm < 1) return "a default tempo below 1";
    if (song.initialGlobalVolume != 64) return "initial global volume not 64";
    if (song.patterns == nullptr) return "no pattern table";
    // Only the entries within the song length are checked; those after it may hold anything. With
    // 4 patterns, entry 3 passes and 4 fails.
    for (int i = 0; i < song.songLength; ++i) {
        if (song.orderTable[i] >= song.patternCount) return "an order entry naming no pattern";
    }
    if (song.instrumentCount < 0) return "a negative instrument count";
    // A missing table is accepted when the song has no instruments.
    if (song.instrumentCount > 0 && song.instruments == nullptr) return "no instrument table";
    return {};
}

}  // namespace

std::string songInvariantFault(const Song* song) {
    if (song == nullptr) return "no song";
    // Has to run before the loops below, which go through the pattern and instrument tables
    // without testing those pointers again.
    std::string fault = headerFault(*song);
    if (!fault.empty()) return fault;
    for (int p = 0; p < song->patternCount; ++p) {
        if (song->patterns[p].rowCount < 1) return "pattern " + std::to_string(p) + " has no rows";
        if (song->patterns[p].cells == nullptr) return "pattern " + std::to_string(p) + " has no cells";
    }
    for (int i = 0; i < song->instrumentCount; ++i) {
        fault = instrumentFault(song->instruments[i]);
        // Instruments are numbered from 1 in the text, patterns from 0: index 0 may give
        // "instrument 1: volume: more than 12 envelope points".
        if (!fault.empty()) return "instrument " + std::to_string(i + 1) + ": " + fault;
    }
    return {};
}
