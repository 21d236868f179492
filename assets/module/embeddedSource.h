// The module source over the intro's own song, the image compiled into the
// program. Kept out of the replayer library: only the programs that play
// that song link it (zym_module_image).
#pragma once

// Installs the memory source over the embedded module image.
void installMemorySource();
