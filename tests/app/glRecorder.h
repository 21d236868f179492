// A stand-in for the OpenGL entry points the intro calls: each call is
// appended to a log instead of being drawn. Linked in place of libGL.
#pragma once

#include <string>
#include <vector>

enum class GlOp {
    clear,
    clearColor,
    color,
    begin,
    end,
    vertex2,
    vertex3,
    rectf,
    recti,
    loadIdentity,
    translate,
    rotate,
    matrixMode,
    pushMatrix,
    popMatrix,
    ortho,
    frustum,
    rasterPos,
    listBase,
    callLists,
    pushAttrib,
    popAttrib,
    other,
};

// One call: its operation, its float arguments and its integer arguments.
// For callLists, `i[0]` indexes glRecorderTexts().
struct GlCall {
    GlOp op;
    float f[4];
    int i[4];
};

// The calls since the last glRecorderClear(), oldest first.
const std::vector<GlCall>& glRecorderCalls();

// The byte strings passed to glCallLists with GL_UNSIGNED_BYTE.
const std::vector<std::string>& glRecorderTexts();

// Forgets every recorded call and text.
void glRecorderClear();
