#pragma once

// What the X server and the desktop's window manager say of the program's windows, for tests on
// a real X server: whether a window is on the screen, which window the window manager made
// active and which has the keyboard, and a round trip through the window manager after which it
// has handled whatever was asked of it before. Header-only.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace lw::test {

inline xcb_connection_t* programConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t atomOf(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

inline xcb_window_t rootOf(xcb_connection_t* x) { return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root; }

// Whether the window is mapped and every window it lies in too: on the screen, whatever covers it.
inline bool viewable(WId window) {
    xcb_connection_t* x = programConnection();
    if (!x || !window)
        return false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, xcb_window_t(window)), nullptr);
    const bool result = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return result;
}

// The window the window manager names as the active one (_NET_ACTIVE_WINDOW); 0 for none.
inline WId activeWindow() {
    xcb_connection_t* x = programConnection();
    if (!x)
        return 0;
    xcb_get_property_reply_t* value = xcb_get_property_reply(
        x, xcb_get_property(x, 0, rootOf(x), atomOf(x, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    WId active = 0;
    if (value && value->format == 32 && xcb_get_property_value_length(value) == 4)
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(value));
    std::free(value);
    return active;
}

// The window the window lies in: a window manager's frame, a tray, or the screen's root.
inline WId parentOf(WId window) {
    xcb_connection_t* x = programConnection();
    if (!x || !window)
        return 0;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, xcb_window_t(window)), nullptr);
    const WId parent = tree ? tree->parent : 0;
    std::free(tree);
    return parent;
}

inline bool isRoot(WId window) {
    xcb_connection_t* x = programConnection();
    return x && window == rootOf(x);
}

// Whether the keyboard's focus is on the window or on a window inside it, as the X server has it.
inline bool hasTheKeys(const QWidget* window) {
    xcb_connection_t* x = programConnection();
    if (!x || !window)
        return false;
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    WId at = focus ? focus->focus : 0;
    std::free(focus);
    for (int depth = 0; at && depth < 32 && !isRoot(at); ++depth, at = parentOf(at))
        if (at == window->winId())
            return true;
    return false;
}

// Asks the window manager something (the frame extents of a window of its own, on a connection
// of its own) and waits for the answer: the window manager handles what reaches it in order, so
// it has then handled whatever the program asked of it before (a window mapped, activated).
// False when no answer came within `timeoutMs`.
inline bool roundTripThroughWindowManager(int timeoutMs) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const xcb_window_t root = rootOf(x);
    const xcb_window_t probe = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t extents = atomOf(x, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = atomOf(x, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(x);
    bool answered = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        xcb_get_property_reply_t* value =
            xcb_get_property_reply(x, xcb_get_property(x, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        answered = value && value->format == 32;
        std::free(value);
        if (!answered)
            QThread::msleep(10);
    }
    xcb_destroy_window(x, probe);
    xcb_disconnect(x);
    return answered;
}

} // namespace lw::test
