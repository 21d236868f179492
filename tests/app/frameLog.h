// Reading one recorded frame: what the timeline drew and in which colours.
#pragma once

#include "tests/app/glRecorder.h"

#include "app/logo.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

using Colour = std::array<float, 3>;

// A line of text as drawn: its colour, raster position and bytes.
struct TextLine {
    Colour colour;
    int x;
    int y;
    std::string text;
};

// The calls of one frame, as the recorder holds them after drawFrame.
struct FrameLog {
    std::vector<GlCall> calls;
    std::vector<std::string> texts;

    // Fan blades drawn: quads of two-dimensional vertices.
    int fanShapes() const;
    // Rotations sent, drawn or not.
    int rotations() const;
    // The growing edge `bar` was drawn with, or nothing when it was not drawn.
    std::optional<float> barEdge(const LogoBar& bar) const;
    // The colour of each whole-screen rectangle, in drawing order.
    std::vector<Colour> backdrops() const;
    // The colour of each cube, in drawing order.
    std::vector<Colour> cubes() const;
    // The clear colours set, in order.
    std::vector<std::array<float, 4>> clearColours() const;
    // The colour set for the logo bars (the last colour before bar A's
    // rectangle), or nothing when no bar was drawn.
    std::optional<Colour> barColour() const;
    // The lines of text drawn.
    std::vector<TextLine> lines() const;
    // Matrix operations and clear colours that reach past the frame's own
    // drawing: calls between a matrix push and its pop are left out, since
    // the pop undoes them.
    std::vector<GlCall> stateCalls() const;
    // Whether every matrix push has its pop.
    bool matrixStackBalanced() const;
    // Everything from the last whole-screen rectangle on: what stays visible.
    std::vector<GlCall> visibleTail() const;
};

// Takes the recorder's calls as one frame and clears the recorder.
FrameLog takeFrame();

// The logo bar with the given letter.
const LogoBar& barNamed(char name);

// Exact equality of two call lists, operation and arguments.
bool sameCalls(const std::vector<GlCall>& a, const std::vector<GlCall>& b);
