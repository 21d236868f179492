/*
 * Finds a window by walking the X server's window tree and sends it synthetic events, so that a
 * test can drive a program from outside. findWindow starts a depth-first search at the root
 * window; a match must be viewable, belong to the wanted process and carry exactly the wanted
 * title. The two senders fill in their events by hand and then flush, because XSendEvent only
 * queues a request in the connection's buffer. Call openTestDisplay first: besides the connection
 * it sets the error handler, which Xlib keeps once for the whole process.
 */
#include "tests/app/x11Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// The window's title (_NET_WM_NAME, else WM_NAME), or "".
std::string titleOf(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so 256 reads at most 1024 bytes of title. A missing
    // property, or one of another type, still returns Success but with a count of 0, which leads
    // to the WM_NAME branch.
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count > 0) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    // Xlib can hand back a buffer even when the count is 0, so it is freed here for both branches.
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

// The process id the window's client put in _NET_WM_PID, or -1.
long processOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32) {
        // Xlib delivers format 32 items as an array of long, even where long has 64 bits, hence
        // the read through a long pointer.
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// Searches the tree below `parent` for a mapped window of `pid` titled `title`.
FoundWindow searchTree(Display* display, Window parent, const std::string& title, long pid) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    FoundWindow found;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) {
        return found;
    }
    // Depth first: a child that does not match has its own subtree searched before its next
    // sibling. A window manager may wrap a program's window in a frame, so the match need not be a
    // direct child of the root. The first hit ends the loop at every level.
    for (unsigned int i = 0; i < count && found.id == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            processOf(display, children[i]) == pid && titleOf(display, children[i]) == title) {
            found = FoundWindow{children[i], attributes.width, attributes.height};
        } else {
            found = searchTree(display, children[i], title, pid);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Sends one key event for Escape to `window`.
void sendEscapeEvent(Display* display, Window window, int type) {
    XKeyEvent event{};
    event.type = type;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, XK_Escape);
    // With propagation on, the event moves up to an ancestor if no client has selected this kind
    // of key event on the window itself.
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
}

// Windows of other programs come and go while the tree is searched; a query
// about one that has just gone fails harmlessly instead of ending the test.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

Display* openTestDisplay() {
    XSetErrorHandler(ignoreXError);
    return XOpenDisplay(nullptr);
}

FoundWindow findWindow(Display* display, const std::string& title, long pid) {
    return searchTree(display, DefaultRootWindow(display), title, pid);
}

void sendEscape(Display* display, Window window) {
    sendEscapeEvent(display, window, KeyPress);
    sendEscapeEvent(display, window, KeyRelease);
    XFlush(display);
}

void sendCloseRequest(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask makes the server deliver the message to the client that created the
    // window, whatever events it has selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
