// The fixed perspective projection every scene is drawn through.
#pragma once

// Frustum bounds. Left is positive and right negative, so the x axis of every
// scene is mirrored on screen; the top is 0.5 * 768 / 1366 in single precision.
constexpr double PROJECTION_LEFT = 0.5;
constexpr double PROJECTION_RIGHT = -0.5;
constexpr double PROJECTION_BOTTOM = -0.2811127305030823;
constexpr double PROJECTION_TOP = 0.2811127305030823;
constexpr double PROJECTION_NEAR = 1.0;
constexpr double PROJECTION_FAR = 50.0;

// Loads the mirrored frustum into the projection matrix, then selects the
// model-view matrix.
void setMirroredProjection();

// Loads the mirrored frustum turned upside down (y negated) into the
// projection matrix, then selects the model-view matrix: for drawing into an
// off-screen picture that is shown turned the right way up.
void setUpsideDownProjection();
