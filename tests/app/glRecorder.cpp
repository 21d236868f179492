/*
 * Defines OpenGL entry points that append to an in-memory log, so drawing code can run without a
 * context. Each call becomes one entry in a shared list, with its arguments in either the float or
 * the integer slots. Text bytes go to a second list, which the call entries refer to by index.
 * Both lists grow until glRecorderClear, and nothing here guards them against use from several
 * threads.
 */
#include "tests/app/glRecorder.h"

#include <GL/gl.h>

namespace {

std::vector<GlCall> calls;
std::vector<std::string> texts;

void record(GlOp op, float f0 = 0, float f1 = 0, float f2 = 0, float f3 = 0) {
    calls.push_back(GlCall{op, {f0, f1, f2, f3}, {0, 0, 0, 0}});
}

// Integers have their own slots because a float can't hold every int above 16777216 exactly.
void recordInts(GlOp op, int i0 = 0, int i1 = 0, int i2 = 0, int i3 = 0) {
    calls.push_back(GlCall{op, {0, 0, 0, 0}, {i0, i1, i2, i3}});
}

}  // namespace

// The reference is to the live log: later GL calls extend it and may invalidate iterators into it.
const std::vector<GlCall>& glRecorderCalls() {
    return calls;
}
const std::vector<std::string>& glRecorderTexts() {
    return texts;
}

// Both lists are emptied together, since the text indices in the calls restart at 0.
void glRecorderClear() {
    calls.clear();
    texts.clear();
}

extern "C" {

void glClear(GLbitfield mask) {
    recordInts(GlOp::clear, int(mask));
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    record(GlOp::clearColor, r, g, b, a);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    record(GlOp::color, r, g, b);
}
void glBegin(GLenum mode) {
    recordInts(GlOp::begin, int(mode));
}
void glEnd() {
    record(GlOp::end);
}
void glVertex2f(GLfloat x, GLfloat y) {
    record(GlOp::vertex2, x, y);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    record(GlOp::vertex3, x, y, z);
}
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    record(GlOp::rectf, x1, y1, x2, y2);
}
void glRecti(GLint x1, GLint y1, GLint x2, GLint y2) {
    recordInts(GlOp::recti, x1, y1, x2, y2);
}
void glLoadIdentity() {
    record(GlOp::loadIdentity);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    record(GlOp::translate, x, y, z);
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    record(GlOp::rotate, angle, x, y, z);
}
void glMatrixMode(GLenum mode) {
    recordInts(GlOp::matrixMode, int(mode));
}
void glPushMatrix() {
    record(GlOp::pushMatrix);
}
void glPopMatrix() {
    record(GlOp::popMatrix);
}
// An entry has four float slots, so the near and far planes are dropped, and projections differing
// only in depth compare equal.
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    record(GlOp::ortho, float(l), float(r), float(b), float(t));
    (void)n;
    (void)f;
}
void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    record(GlOp::frustum, float(l), float(r), float(b), float(t));
    (void)n;
    (void)f;
}
void glRasterPos2i(GLint x, GLint y) {
    recordInts(GlOp::rasterPos, x, y);
}
void glListBase(GLuint base) {
    recordInts(GlOp::listBase, int(base));
}
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    if (type == GL_UNSIGNED_BYTE && n > 0 && lists != nullptr) {
        // The bytes are copied by length, so they need no terminator and the caller may reuse its
        // buffer.
        texts.emplace_back(static_cast<const char*>(lists), std::size_t(n));
    } else {
        // An empty text is still added, so that size minus 1 is this call's own index. A first
        // call with 5 bytes records 0, 5 and the type.
        texts.emplace_back();
    }
    recordInts(GlOp::callLists, int(texts.size() - 1), n, int(type));
}
void glPushAttrib(GLbitfield mask) {
    recordInts(GlOp::pushAttrib, int(mask));
}
void glPopAttrib() {
    record(GlOp::popAttrib);
}

// Entry points used only while the font is built: logged as "other".
GLuint glGenLists(GLsizei) {
    record(GlOp::other);
    // Zero would signal failure in OpenGL, so a fixed non-zero base is returned, the same on each
    // call.
    return 1000;
}
void glNewList(GLuint, GLenum) {
    record(GlOp::other);
}
void glEndList() {
    record(GlOp::other);
}
void glBitmap(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*) {
    record(GlOp::other);
}
void glPixelStorei(GLenum, GLint) {
    record(GlOp::other);
}
void glPushClientAttrib(GLbitfield) {
    record(GlOp::other);
}
void glPopClientAttrib() {
    record(GlOp::other);
}
void glFinish() {
    record(GlOp::other);
}

}  // extern "C"
