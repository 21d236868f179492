// Builds a Song from a module source: signature, header and order
// table, then patterns and instruments in the order they are stored.
#include "song/xmReader.h"

#include <cstring>

#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songMemory.h"
#include "song/songRelease.h"
#include "song/xmFormat.h"
#include "song/xmInstruments.h"
#include "song/xmLimits.h"
#include "song/xmPatterns.h"
#include "song/xmReadState.h"
#include "song/xmStreamValues.h"

namespace zym::detail {

namespace {

static_assert(ORDER_TABLE_SIZE == xm::ORDER_TABLE_LENGTH, "the order table is read whole");

// True when the module begins with the 17-byte signature, case included.
bool hasSignature(ModuleStream* stream) {
    char signature[xm::SIGNATURE_LENGTH];
    streamSeek(stream, 0, 0);
    readBytes(signature, xm::SIGNATURE_LENGTH, stream);
    return std::memcmp(signature, xm::SIGNATURE, xm::SIGNATURE_LENGTH) == 0;
}

// The number of bytes in the module; leaves the stream at its start.
int32_t measureStream(ModuleStream* stream) {
    streamSeek(stream, 0, 2);
    const int32_t size = streamTell(stream);
    streamSeek(stream, 0, 0);
    return size > 0 ? size : 0;
}

// Reads the names of the file's start (xm::FileIntro) and the song header's
// fields in their order (xm::SongHeader), and moves to the first pattern.
void readHeader(Song* song, ModuleStream* stream, XmReadState* state) {
    seekTo(stream, offsetof(xm::FileIntro, name));
    readBytes(song->title, sizeof song->title, stream);
    seekTo(stream, offsetof(xm::FileIntro, trackerName));
    readBytes(song->trackerName, sizeof song->trackerName, stream);
    seekTo(stream, xm::SONG_HEADER_OFFSET);
    const int64_t headerSize = readU32(stream);
    song->songLength = static_cast<int16_t>(readU16(stream));
    song->restartPosition = static_cast<int16_t>(readU16(stream));
    song->channelCount = static_cast<int16_t>(readU16(stream));
    state->storedPatternCount = readU16(stream);
    song->instrumentCount = static_cast<int16_t>(readU16(stream));
    song->flags = readU16(stream);
    song->defaultSpeed = static_cast<int16_t>(readU16(stream));
    song->defaultBpm = static_cast<int16_t>(readU16(stream));
    if (!readBytes(song->orderTable, xm::ORDER_TABLE_LENGTH, stream))
        noteFileEnd(song, FileEnd::INSIDE_SONG_HEADER, 0, 1);
    seekTo(stream, static_cast<int64_t>(xm::SONG_HEADER_OFFSET) + headerSize);
}

// Allocates the instruments and reads them one after another.
bool readInstruments(Song* song, ModuleStream* stream, const XmReadState* state) {
    if (song->instrumentCount <= 0) return true;
    song->instruments = static_cast<Instrument*>(
        allocateZeroed(static_cast<size_t>(song->instrumentCount), sizeof(Instrument)));
    if (song->instruments == nullptr) return false;
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
        if (moduleEnded(stream, state)) {
            noteFileEnd(song, FileEnd::BEFORE_INSTRUMENT, i, song->instrumentCount);
            song->instrumentCount = static_cast<int16_t>(i);
            break;
        }
        if (!readInstrument(song, i, stream, state)) return false;
    }
    return true;
}

}  // namespace

bool readExtendedModule(Song* song, ModuleStream* stream) {
    if (song == nullptr || !hasSignature(stream)) return false;
    XmReadState state{};
    state.streamSize = measureStream(stream);
    song->initialGlobalVolume = 64;
    readHeader(song, stream, &state);
    clampSongHeader(song, &state);
    return readPatterns(song, stream, &state) && readInstruments(song, stream, &state);
}

Song* createSong(const ModuleSource* source) {
    auto* song = static_cast<Song*>(allocateZeroed(1, sizeof(Song)));
    if (song == nullptr) return nullptr;
    ModuleStream* stream = openModuleStream(source);
    if (stream == nullptr) {
        releaseMemory(song);
        return nullptr;
    }
    const bool accepted = readExtendedModule(song, stream);
    closeModuleStream(stream);
    if (accepted) return song;
    freeSong(song);
    return nullptr;
}

}  // namespace zym::detail
