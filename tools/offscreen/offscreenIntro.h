// The intro's drawing set up in an off-screen context, as the hidden window
// of the frame tool has it: font built, mirrored projection set.
#pragma once

#include <string>

struct OffscreenContext;

// Opens an INTRO_WIDTH x INTRO_HEIGHT off-screen context, builds the font and
// sets the mirrored projection; false with a reason when there is no context.
bool openOffscreenIntro(OffscreenContext* offscreen, std::string* reason);
