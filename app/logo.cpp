#include "app/logo.h"

#include <GL/gl.h>

// The bars form a stepped "Z": a top bar, three steps down to the left and a
// full-width bottom bar, with a grille of thin pillars filling the corner
// above the steps. x is mirrored on screen, so x = 0.55 is the left edge and
// x = -0.05 the right one. The pillars rise from the bottom bar to y = 0.2.
const LogoBar logoBars[12] = {
    {'A', 85, &TimelineState::growA, GrowAxis::x, 0.25f, -0.05f, 0.16f, 0.2f},     // top bar
    {'B', 95, &TimelineState::growB, GrowAxis::y, 0.2f, -0.05f, 0.535f, 0.55f},    // grille, outermost
    {'C', 110, &TimelineState::growC, GrowAxis::x, 0.1f, 0.0f, 0.11f, 0.16f},      // first step
    {'D', 115, &TimelineState::growDE, GrowAxis::y, 0.2f, -0.05f, 0.495f, 0.51f},  // grille
    {'E', 150, &TimelineState::growDE, GrowAxis::x, 0.25f, 0.1f, 0.06f, 0.11f},    // second step
    {'F', 160, &TimelineState::growFG, GrowAxis::y, 0.2f, -0.05f, 0.455f, 0.47f},  // grille
    {'G', 170, &TimelineState::growFG, GrowAxis::y, 0.2f, -0.05f, 0.415f, 0.43f},  // grille
    {'H', 185, &TimelineState::growH, GrowAxis::x, 0.4f, 0.25f, 0.0f, 0.06f},      // third step
    {'I', 190, &TimelineState::growIJ, GrowAxis::y, 0.2f, -0.05f, 0.375f, 0.39f},  // grille
    {'J', 190, &TimelineState::growIJ, GrowAxis::y, 0.2f, -0.05f, 0.335f, 0.35f},  // grille
    {'K', 190, &TimelineState::growK, GrowAxis::x, 0.55f, -0.05f, -0.05f, 0.0f},   // bottom bar
    {'L', 205, &TimelineState::growL, GrowAxis::y, 0.2f, -0.05f, 0.295f, 0.31f},   // grille, innermost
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

}  // namespace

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
