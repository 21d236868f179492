// What the reader needs while reading a module and does not keep in the song.
#pragma once

#include <cstdint>

namespace zym::detail {

struct XmReadState {
    int32_t fileChannelCount;    // cells per row in the file's pattern data
    int32_t storedPatternCount;  // patterns stored in the file
    int32_t streamSize;          // bytes in the module
};

}  // namespace zym::detail
