/*
 * Holds the shared song pointer, null until something assigns it.
 */
#include "song/loadedSong.h"

Song* loadedSong = nullptr;
