#include "app/timeline.h"

// Placeholder until the timeline lands: draws nothing.
void drawFrame() {}
