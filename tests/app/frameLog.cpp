/*
 * Answers questions about a frame by scanning its recorded call list, with no drawing state kept
 * between queries. takeFrame copies the recorder's two logs and then empties them, so each frame
 * begins where the previous take ended. Shapes are recognised by call patterns: a begin followed
 * at once by a vertex, or a rectangle with known edges. Colours come from walking backwards to the
 * latest colour call, much as OpenGL's current colour would apply.
 */
#include "tests/app/frameLog.h"

#include <GL/gl.h>

#include <cstring>
#include <stdexcept>

namespace {

bool isMatrixOp(GlOp op) {
    return op == GlOp::loadIdentity || op == GlOp::translate || op == GlOp::rotate || op == GlOp::matrixMode ||
           op == GlOp::pushMatrix || op == GlOp::popMatrix || op == GlOp::ortho || op == GlOp::frustum;
}

// The colour most recently set before call `index`.
std::optional<Colour> colourBefore(const std::vector<GlCall>& calls, std::size_t index) {
    // Testing before decrementing keeps the unsigned index from wrapping: index 0 runs no pass,
    // and index 3 looks at calls 2, 1 and 0.
    for (std::size_t i = index; i-- > 0;) {
        if (calls[i].op == GlOp::color) {
            return Colour{calls[i].f[0], calls[i].f[1], calls[i].f[2]};
        }
    }
    return std::nullopt;
}

// Whether a recorded rectangle is `bar`, recognised by its fixed edges.
std::optional<float> edgeIfBar(const GlCall& call, const LogoBar& bar) {
    if (call.op != GlOp::rectf) {
        return std::nullopt;
    }
    // A bar growing along x has its fixed edge in x1 and its moving edge in x2, so f[2] is
    // returned; otherwise the moving edge is y2, f[3]. The comparisons are exact, so the drawing
    // code must pass the bar's own values unchanged.
    if (bar.axis == GrowAxis::x) {
        if (call.f[0] == bar.fixedEdge && call.f[1] == bar.crossLow && call.f[3] == bar.crossHigh) {
            return call.f[2];
        }
    } else if (call.f[0] == bar.crossLow && call.f[1] == bar.fixedEdge && call.f[2] == bar.crossHigh) {
        return call.f[3];
    }
    return std::nullopt;
}

}  // namespace

int FrameLog::fanShapes() const {
    int shapes = 0;
    // Adding 1 to i, rather than subtracting 1 from the size, keeps an empty log from wrapping to
    // a huge bound.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        shapes += calls[i].op == GlOp::begin && calls[i + 1].op == GlOp::vertex2;
    }
    return shapes;
}

int FrameLog::rotations() const {
    int count = 0;
    for (const GlCall& call : calls) {
        count += call.op == GlOp::rotate;
    }
    return count;
}

std::optional<float> FrameLog::barEdge(const LogoBar& bar) const {
    for (const GlCall& call : calls) {
        if (auto edge = edgeIfBar(call, bar)) {
            return edge;
        }
    }
    return std::nullopt;
}

std::vector<Colour> FrameLog::backdrops() const {
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == GlOp::recti) {
            // -99 lies outside the 0 to 1 colour range, so a rectangle drawn before any colour
            // call stands out but still keeps its place in the list.
            colours.push_back(colourBefore(calls, i).value_or(Colour{-99, -99, -99}));
        }
    }
    return colours;
}

std::vector<Colour> FrameLog::cubes() const {
    std::vector<Colour> colours;
    for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
        // The colour must come between the begin and the first vertex; a quad coloured before its
        // begin isn't counted.
        if (calls[i].op == GlOp::begin && calls[i + 1].op == GlOp::color && calls[i + 2].op == GlOp::vertex3) {
            colours.push_back(Colour{calls[i + 1].f[0], calls[i + 1].f[1], calls[i + 1].f[2]});
        }
    }
    return colours;
}

std::vector<std::array<float, 4>> FrameLog::clearColours() const {
    std::vector<std::array<float, 4>> colours;
    for (const GlCall& call : calls) {
        if (call.op == GlOp::clearColor) {
            colours.push_back({call.f[0], call.f[1], call.f[2], call.f[3]});
        }
    }
    return colours;
}

std::optional<Colour> FrameLog::barColour() const {
    const LogoBar& first = barNamed('A');
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (edgeIfBar(calls[i], first)) {
            return colourBefore(calls, i);
        }
    }
    return std::nullopt;
}

std::vector<TextLine> FrameLog::lines() const {
    std::vector<TextLine> found;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != GlOp::callLists || calls[i].i[2] != GL_UNSIGNED_BYTE) {
            continue;
        }
        // The text index was stored by the recorder's glCallLists, so calls and texts must come
        // from the same take.
        TextLine line{colourBefore(calls, i).value_or(Colour{-99, -99, -99}), -1, -1,
                      texts[static_cast<std::size_t>(calls[i].i[0])]};
        for (std::size_t j = i; j-- > 0;) {
            if (calls[j].op == GlOp::rasterPos) {
                line.x = calls[j].i[0];
                line.y = calls[j].i[1];
                // OpenGL fixes a bitmap's colour when the raster position is set, so a colour call
                // between that and the text has no effect on the line.
                line.colour = colourBefore(calls, j).value_or(line.colour);
                break;
            }
        }
        found.push_back(line);
    }
    return found;
}

std::vector<GlCall> FrameLog::stateCalls() const {
    std::vector<GlCall> kept;
    int depth = 0;
    for (const GlCall& call : calls) {
        if (call.op == GlOp::pushMatrix) {
            ++depth;
        } else if (call.op == GlOp::popMatrix) {
            // Pushes and pops only move the depth and are never kept themselves. For push, rotate,
            // pop, translate, just the translate is returned.
            --depth;
        } else if (depth == 0 && (isMatrixOp(call.op) || call.op == GlOp::clearColor)) {
            kept.push_back(call);
        }
    }
    return kept;
}

bool FrameLog::matrixStackBalanced() const {
    int depth = 0;
    for (const GlCall& call : calls) {
        depth += call.op == GlOp::pushMatrix;
        depth -= call.op == GlOp::popMatrix;
        // A final sum of zero isn't enough: a pop followed by a push also adds up to zero, but
        // fails here at -1.
        if (depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

std::vector<GlCall> FrameLog::visibleTail() const {
    // Without a whole-screen rectangle the start stays 0 and the entire log is returned.
    std::size_t start = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == GlOp::recti) {
            start = i;
        }
    }
    return std::vector<GlCall>(calls.begin() + std::ptrdiff_t(start), calls.end());
}

FrameLog takeFrame() {
    // The recorder hands out references to its live logs, so the copy has to be made before the
    // clear.
    FrameLog frame{glRecorderCalls(), glRecorderTexts()};
    glRecorderClear();
    return frame;
}

const LogoBar& barNamed(char name) {
    for (const LogoBar& bar : logoBars) {
        if (bar.name == name) {
            return bar;
        }
    }
    throw std::invalid_argument("no such bar");
}

bool sameCalls(const std::vector<GlCall>& a, const std::vector<GlCall>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bytes are compared, so 0.0 and -0.0 count as different. Whole arrays can be compared
        // because the recorder sets unused arguments to zero.
        if (a[i].op != b[i].op || std::memcmp(a[i].f, b[i].f, sizeof a[i].f) != 0 ||
            std::memcmp(a[i].i, b[i].i, sizeof a[i].i) != 0) {
            return false;
        }
    }
    return true;
}
