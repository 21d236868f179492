// The module source over the image compiled into the program.
#pragma once

#include <cstdint>

// The handle of the memory source: the image and the read position.
struct MemorySource {
    int32_t size;
    int32_t position;
    const uint8_t* data;
};

// Installs the five memory-source operations over the embedded module image.
void installMemorySource();
