#pragma once

struct Song;

// The process-wide loaded song, written at start-up and read by startOutput.
extern Song* loadedSong;
