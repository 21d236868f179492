#include "app/logo.h"

#include <GL/gl.h>

// The bars spell the letters V, O, r and n. x is mirrored on screen, so the
// word reads from x = 0.55 (left) down to x = -0.05 (right). Vertical strokes
// rise from y = 0 to 0.2; "rn" stands on an underline, and one shared bar
// closes the bottoms of "VO".
const LogoBar logoBars[12] = {
    {'A', 85, &TimelineState::growA, GrowAxis::x, 0.25f, -0.05f, -0.05f, -0.02f},  // underline of "rn"
    {'B', 95, &TimelineState::growB, GrowAxis::y, 0.2f, 0.0f, -0.05f, -0.02f},     // n, right stroke
    {'C', 110, &TimelineState::growC, GrowAxis::x, 0.1f, -0.05f, 0.17f, 0.2f},     // n, top
    {'D', 115, &TimelineState::growDE, GrowAxis::y, 0.2f, 0.0f, 0.07f, 0.1f},      // n, left stroke
    {'E', 150, &TimelineState::growDE, GrowAxis::x, 0.25f, 0.14f, 0.17f, 0.2f},    // r, arm
    {'F', 160, &TimelineState::growFG, GrowAxis::y, 0.2f, 0.0f, 0.22f, 0.25f},     // r, stem
    {'G', 170, &TimelineState::growFG, GrowAxis::y, 0.2f, 0.0f, 0.29f, 0.32f},     // O, right stroke
    {'H', 185, &TimelineState::growH, GrowAxis::x, 0.4f, 0.29f, 0.17f, 0.2f},      // O, top
    {'I', 190, &TimelineState::growIJ, GrowAxis::y, 0.2f, 0.0f, 0.37f, 0.4f},      // O, left stroke
    {'J', 190, &TimelineState::growIJ, GrowAxis::y, 0.2f, 0.0f, 0.45f, 0.48f},     // V, right stroke
    {'K', 190, &TimelineState::growK, GrowAxis::x, 0.55f, 0.29f, 0.0f, 0.03f},     // V and O, bottom
    {'L', 205, &TimelineState::growL, GrowAxis::y, 0.2f, 0.0f, 0.52f, 0.55f},      // V, left stroke
};

namespace {

// Draws one bar with its growing edge at `edge`.
void drawBar(const LogoBar& bar, float edge) {
    if (bar.axis == GrowAxis::x) {
        glRectf(bar.fixedEdge, bar.crossLow, edge, bar.crossHigh);
    } else {
        glRectf(bar.crossLow, bar.fixedEdge, bar.crossHigh, edge);
    }
}

} // namespace

void drawLogo(TimelineState& state, int step, bool draw) {
    if (draw) {
        glColor3f(state.barShade, state.barShade, state.barShade);
    }
    for (const LogoBar& bar : logoBars) {
        if (step <= bar.threshold) {
            continue;
        }
        float& growth = state.*bar.growth;
        const bool growing = growth <= bar.limit;
        if (draw) {
            drawBar(bar, growing ? growth : bar.limit);
        }
        if (growing) {
            growth += 0.001f;
        }
    }
}
