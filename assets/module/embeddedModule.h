// The Extended Module image compiled into the program, never written.
#pragma once

#include <cstdint>

// Bytes in the image; stored just before the image itself.
extern const int32_t embeddedModuleSize;
// The image's first byte.
extern const uint8_t* const embeddedModule;
