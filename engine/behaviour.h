// The behaviour switches of playback: every place where the trackers play a
// module differently from the intro's own replayer, each one switch, read
// where its behaviour lives. A Playback holds one set; the intro's is the
// default, so the intro, its video and every render made without a profile
// sound exactly as they always have.
#pragma once

namespace zym::detail {

struct Behaviour {
    // Ticks last mixRate x 5 / (2 x bpm) frames worked out in whole numbers, not in single precision.
    bool exactTempo = false;
    // Kxx releases the note on tick xx of its row (K00 on tick 0), not on tick 0.
    bool keyOffOnEffectTick = false;
    // A key-off of a note without a volume envelope sets its volume to 0, so a later volume brings
    // it back; not its envelope level, which only a new instrument restores.
    bool keyOffZeroesVolume = false;
    // A volume or panning envelope of one point holds that point's level; a key-off then fades the
    // note out.
    bool onePointEnvelopes = false;
    // The volume column's slides 6x and 7x move the volume on the later ticks only.
    bool volumeColumnSlidesSkipTickZero = false;
    // Every voice takes the global volume on the tick Gxx or Hxy changes it, not when its own
    // channel next changes its volume.
    bool globalVolumeReachesEveryVoice = false;
    // E5y tunes the note of its own row on its own channel; the shared sample keeps its fine-tune.
    bool fineTuneForOwnNote = false;
    // Tremolo gives tick 0 the offset of its position, its ramp falls, and it leaves nothing in the volume.
    bool trackerTremolo = false;
    // Txy counts the later ticks only; tick 0 keeps the level of the tick before, and a tremor
    // that ends in its off phase leaves the note silent until a volume is set.
    bool tremorSkipsTickZero = false;
    // 1xx in the Amiga scale has no floor at period 56; a period below 1 cuts the note.
    bool portamentoUpCutsNote = false;
    // EDy delays the whole cell: the note before plays on until tick y, where the new one starts
    // as on a row's first tick (its envelopes take their first step) and plays on from there.
    bool delayedNoteAsRowStart = false;
};

// The intro's replayer, bit for bit.
constexpr Behaviour INTRO_BEHAVIOUR = {};

// As the trackers play modules.
constexpr Behaviour TRACKER_BEHAVIOUR = {
    .exactTempo = true,
    .keyOffOnEffectTick = true,
    .keyOffZeroesVolume = true,
    .onePointEnvelopes = true,
    .volumeColumnSlidesSkipTickZero = true,
    .globalVolumeReachesEveryVoice = true,
    .fineTuneForOwnNote = true,
    .trackerTremolo = true,
    .tremorSkipsTickZero = true,
    .portamentoUpCutsNote = true,
    .delayedNoteAsRowStart = true,
};

}  // namespace zym::detail
