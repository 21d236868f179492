// Tick-0 work of the extended (E) sub-effects.
#include "engine/rowEffects.h"

#include "engine/channel.h"
#include "engine/slides.h"
#include "song/song.h"

namespace {

// Stores a non-zero value in an effect memory.
void remember(uint8_t* memory, uint8_t value) {
    if (value != 0) *memory = value;
}

// E5y: the fine-tune of the shared sample, for every later note that
// computes a period from it, on the scale of a sample's stored fine-tune:
// (y - 8) x 16, so E58 is in tune, E50 a semitone down (-128) and E5F +112.
// The stand-in empty sample stays all zero.
void setFineTune(Sample* sample, uint8_t value) {
    if (sample != &emptySample) sample->fineTune = int8_t((value - 8) * 16);
}

// E6y: E60 marks the loop start; E6y (y > 0) plays back to it y more times.
void patternLoop(Song* song, Channel* channel, uint8_t value) {
    if (value == 0) {
        channel->loopRow = song->currentRow;
        return;
    }
    channel->loopCount = channel->loopCount == 0 ? value : channel->loopCount - 1;
    if (channel->loopCount != 0) song->nextRow = channel->loopRow;
}

// EDy: the note waits for tick y; the channel keeps its earlier pitch, volume
// and panning and its voice gets no update on this tick. ED0 is no delay: the
// note plays at once, as the cell without the effect would.
void noteDelay(RowContext* row, uint8_t delay) {
    if (delay == 0) return;
    Channel* channel = row->channel;
    channel->period = row->periodBefore;
    channel->volume = row->volumeBefore;
    channel->panning = row->panningBefore;
    channel->changes &= uint8_t(~(CHANGE_PITCH | CHANGE_VOLUME | CHANGE_PANNING | CHANGE_TRIGGER));
}

// E1y, E2y, EAy, EBy: the fine slides, each with its memory.
bool fineSlide(Channel* channel, uint8_t kind, uint8_t value) {
    switch (kind) {
    case EXTENDED_FINE_PORTA_UP:
        remember(&channel->finePortaUp, value);
        channel->period -= 4 * channel->finePortaUp;
        return true;
    case EXTENDED_FINE_PORTA_DOWN:
        remember(&channel->finePortaDown, value);
        channel->period += 4 * channel->finePortaDown;
        return true;
    case EXTENDED_FINE_VOLUME_UP:
        remember(&channel->fineVolumeSlide, value);
        raiseVolume(channel, channel->fineVolumeSlide);
        return true;
    case EXTENDED_FINE_VOLUME_DOWN:
        remember(&channel->fineVolumeSlide, value);
        lowerVolume(channel, channel->fineVolumeSlide);
        return true;
    default: return false;
    }
}

}  // namespace

// The sub-effect is the parameter's high nibble, its value the low nibble;
// E9y and ECy work on later ticks only.
void extendedRowEffect(RowContext* row) {
    Channel* channel = row->channel;
    uint8_t kind = row->cell->parameter >> 4;
    uint8_t value = row->cell->parameter & 15;
    if (fineSlide(channel, kind, value)) return;
    switch (kind) {
    case EXTENDED_VIBRATO_WAVEFORM: channel->waveControl = uint8_t((channel->waveControl & 0xF0) | value); break;
    case EXTENDED_SET_FINE_TUNE: setFineTune(row->sample, value); break;
    case EXTENDED_PATTERN_LOOP: patternLoop(row->song, channel, value); break;
    case EXTENDED_TREMOLO_WAVEFORM: channel->waveControl = uint8_t((channel->waveControl & 0x0F) | (value << 4)); break;
    case EXTENDED_SET_PANNING:
        channel->panning = value * 16;
        channel->changes |= CHANGE_PANNING;
        break;
    case EXTENDED_NOTE_DELAY: noteDelay(row, value); break;
    case EXTENDED_PATTERN_DELAY: row->song->patternDelay = value * row->song->speed; break;
    default: break;
    }
}
