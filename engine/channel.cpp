// The stand-in instrument.
#include "engine/channel.h"

#include "song/song.h"

namespace zym::detail {

Instrument emptyInstrument = {};

}  // namespace zym::detail
