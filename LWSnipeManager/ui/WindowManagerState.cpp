#include "LWSnipeManager/ui/WindowManagerState.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace LWSnipeManager {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

bool WindowManagerStillHolds(const QWindow* window) {
    // Other platforms (offscreen among them) may offer the X interface without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window || !window->handle())
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // A reparenting window manager marks the window withdrawn (WM_STATE) before it takes the
    // window out of its frame. A window mapped while still in the frame is put on the desktop
    // by the window manager's own reparenting, which it does not take as a window to manage.
    const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (tree && tree->parent != tree->root)
        return true;
    static constexpr char name[] = "WM_STATE";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> state(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom->atom, XCB_ATOM_ANY, 0, 1), nullptr));
    if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4)
        return false;
    // 0 is the withdrawn state; 1 normal, 3 iconic.
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(state.get())) != 0;
}

} // namespace LWSnipeManager
