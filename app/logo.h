// The logo: twelve bars that grow into place and then stay.
#pragma once

#include "app/timeline.h"

// Which coordinate of a bar its growing edge sets.
enum class GrowAxis { x, y };

// One bar: drawn while the step exceeds `threshold`; its growing edge sits at
// the growth variable until that passes `limit`, then at the limit. The other
// three edges are fixed: `fixedEdge` opposite the growing one, `crossLow` and
// `crossHigh` along the other axis.
struct LogoBar {
    char name;
    int threshold;
    float TimelineState::*growth;
    GrowAxis axis;
    float limit;
    float fixedEdge;
    float crossLow;
    float crossHigh;
};

// Bars A to L in drawing order.
extern const LogoBar logoBars[12];

// Step 5 of a frame at step `step` > 85: sets the bar colour, then draws or
// (when `draw` is false) only grows each bar whose threshold the step exceeds.
void drawLogo(TimelineState& state, int step, bool draw);
