// The Extended Module file layout: every offset, size and flag bit of the
// on-disk headers, spelled once for the reader, the module writer, the module
// tools and the tests that patch written modules.
//
// All numbers in a module are little-endian. The structs below describe the
// headers field by field (packed, so that sizeof and offsetof give the file's
// sizes and offsets); they are never laid over file bytes. The reader takes
// every field byte by byte, in the order given here, with its own clamps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zym::detail {

namespace xm {

#pragma pack(push, 1)

// The fixed start of the file, up to the song header.
struct FileIntro {
    char signature[17];  // "Extended Module: ", matched byte for byte
    char name[20];
    uint8_t marker;  // 0x1A
    char trackerName[20];
    uint16_t version;
};

// The song header, at SONG_HEADER_OFFSET; its size field counts from there,
// and the first pattern begins at SONG_HEADER_OFFSET + headerSize.
struct SongHeader {
    uint32_t headerSize;
    uint16_t songLength;
    uint16_t restartPosition;
    uint16_t channelCount;
    uint16_t patternCount;  // patterns stored in the file
    uint16_t instrumentCount;
    uint16_t flags;         // SONG_LINEAR_FREQUENCIES
    uint16_t defaultSpeed;  // ticks per row
    uint16_t defaultBpm;
    uint8_t orderTable[256];
};

// The header before each stored pattern's packed cells.
struct PatternHeader {
    uint32_t headerLength;  // always taken as sizeof(PatternHeader)
    uint8_t packingType;
    uint16_t rowCount;
    uint16_t packedSize;  // 0: no cell data follows
};

// One envelope point as stored.
struct EnvelopePoint {
    uint16_t tick;
    uint16_t value;
};

// The start of every instrument header; its size field counts from the
// instrument's start and gives where the sample headers begin.
struct InstrumentHeader {
    uint32_t headerSize;
    char name[22];
    uint8_t type;
    uint16_t sampleCount;
};

// The rest of the instrument header, present when sampleCount is above 0.
struct InstrumentDetails {
    uint32_t sampleHeaderSize;  // always taken as sizeof(SampleHeader)
    uint8_t sampleMap[96];      // sample number for each note
    EnvelopePoint volumeEnvelope[12];
    EnvelopePoint panningEnvelope[12];
    uint8_t volumePointCount;
    uint8_t panningPointCount;
    uint8_t volumeSustainPoint;
    uint8_t volumeLoopStart;
    uint8_t volumeLoopEnd;
    uint8_t panningSustainPoint;
    uint8_t panningLoopStart;
    uint8_t panningLoopEnd;
    uint8_t volumeEnvelopeFlags;  // ENVELOPE_ON, ENVELOPE_SUSTAIN, ENVELOPE_LOOP
    uint8_t panningEnvelopeFlags;
    uint8_t vibratoType;
    uint8_t vibratoSweep;
    uint8_t vibratoDepth;
    uint8_t vibratoRate;
    uint16_t fadeOut;
    uint8_t reserved[22];  // written as zeros; never read
};

// One sample header; lengths and loop points count bytes, not frames.
struct SampleHeader {
    uint32_t length;
    uint32_t loopStart;
    uint32_t loopLength;
    uint8_t volume;
    int8_t fineTune;
    uint8_t type;  // SAMPLE_LOOP_FORWARD, SAMPLE_LOOP_PINGPONG, SAMPLE_16_BIT
    uint8_t panning;
    int8_t relativeNote;
    uint8_t reserved;
    char name[22];
};

#pragma pack(pop)

static_assert(sizeof(FileIntro) == 60, "the song header begins at offset 60");
static_assert(sizeof(SongHeader) == 276, "the song header as written is 276 bytes");
static_assert(offsetof(SongHeader, orderTable) == 80 - 60, "the order table begins at offset 80");
static_assert(sizeof(PatternHeader) == 9, "a pattern header is 9 bytes");
static_assert(sizeof(EnvelopePoint) == 4, "an envelope point is two 16-bit values");
static_assert(sizeof(InstrumentHeader) == 29, "an instrument without samples has 29 bytes");
static_assert(offsetof(InstrumentDetails, fadeOut) == 239 - 29, "the fade-out is at 239");
static_assert(sizeof(InstrumentDetails) == 234, "with samples the header as written is 263 bytes");
static_assert(sizeof(SampleHeader) == 40, "a sample header is 40 bytes");

constexpr char SIGNATURE[] = "Extended Module: ";
constexpr size_t SIGNATURE_LENGTH = sizeof(FileIntro::signature);
static_assert(sizeof(SIGNATURE) == SIGNATURE_LENGTH + 1, "the signature fills its field");
constexpr uint8_t INTRO_MARKER = 0x1A;

// Where each header begins: the song header after the intro; the sample
// headers of an instrument at its start plus its header size.
constexpr size_t SONG_HEADER_OFFSET = sizeof(FileIntro);
constexpr size_t SONG_HEADER_SIZE = sizeof(SongHeader);
constexpr size_t FIRST_PATTERN_OFFSET = SONG_HEADER_OFFSET + SONG_HEADER_SIZE;
constexpr size_t PATTERN_HEADER_SIZE = sizeof(PatternHeader);
constexpr size_t BARE_INSTRUMENT_HEADER_SIZE = sizeof(InstrumentHeader);
constexpr size_t INSTRUMENT_HEADER_SIZE = sizeof(InstrumentHeader) + sizeof(InstrumentDetails);
constexpr size_t SAMPLE_HEADER_SIZE = sizeof(SampleHeader);

// The offset from the start of the file of a song header field (given as
// its offsetof in SongHeader), and from the start of an instrument of an
// instrument details field (its offsetof in InstrumentDetails).
constexpr size_t songHeaderField(size_t offsetInHeader) {
    return SONG_HEADER_OFFSET + offsetInHeader;
}
constexpr size_t instrumentDetailsField(size_t offsetInDetails) {
    return BARE_INSTRUMENT_HEADER_SIZE + offsetInDetails;
}

constexpr size_t ORDER_TABLE_LENGTH = sizeof(SongHeader::orderTable);
constexpr size_t SAMPLE_MAP_LENGTH = sizeof(InstrumentDetails::sampleMap);
constexpr size_t ENVELOPE_POINTS = sizeof(InstrumentDetails::volumeEnvelope) / sizeof(EnvelopePoint);

// SongHeader::flags.
constexpr uint16_t SONG_LINEAR_FREQUENCIES = 0x01;

// InstrumentDetails::volumeEnvelopeFlags and panningEnvelopeFlags.
constexpr uint8_t ENVELOPE_ON = 0x01;
constexpr uint8_t ENVELOPE_SUSTAIN = 0x02;
constexpr uint8_t ENVELOPE_LOOP = 0x04;

// SampleHeader::type.
constexpr uint8_t SAMPLE_LOOP_FORWARD = 0x01;
constexpr uint8_t SAMPLE_LOOP_PINGPONG = 0x02;
constexpr uint8_t SAMPLE_16_BIT = 0x10;

// Packed pattern cells: a first byte with CELL_PACKED set is a mask whose bits
// 0..4 say which of note, instrument, volume column, effect and parameter
// follow; otherwise it is the note and the four other fields follow.
constexpr uint8_t CELL_PACKED = 0x80;
constexpr int CELL_FIELDS = 5;
// The stored note value of a key-off.
constexpr uint8_t NOTE_KEY_OFF = 97;

}  // namespace xm

}  // namespace zym::detail
