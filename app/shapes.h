// The two solid shapes of the scenes.
#pragma once

// One green fan blade: a single quad in the current colour, in the z = 0 plane.
void drawFanShape();

// A unit cube centred on the origin, in the timeline's cube colour.
void drawCube();
