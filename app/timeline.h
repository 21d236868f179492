// The frame-counted visual sequence.
#pragma once

// Draws one frame of the timeline and advances it by one frame.
void drawFrame();
