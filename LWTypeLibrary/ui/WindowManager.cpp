/*
 * Reports whether an X window manager that handles activation requests runs on the display of a
 * given widget's window. It uses Qt's xcb connection to query the window's tree and find its root.
 * It then checks that the root's _NET_SUPPORTING_WM_CHECK window names itself, and looks for
 * _NET_ACTIVE_WINDOW among the root's _NET_SUPPORTED atoms. Each xcb reply is freed through the
 * deleter below, and a missing reply leads to false.
 */
#include "LWTypeLibrary/ui/WindowManager.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace LWTypeLibrary {

namespace {

// xcb hands each reply to the caller as allocated memory released with free, so replies are owned
// through this deleter rather than delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> std::unique_ptr<T, FreeReply> owned(T* reply) { return std::unique_ptr<T, FreeReply>(reply); }

} // namespace

bool WindowManagerActivates(const QWidget* window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle() ||
        !window->windowHandle()->handle())
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto atom = [&](const char* name) {
        // An only_if_exists of 0 interns the name if it is new; a failed reply gives XCB_ATOM_NONE
        // instead of throwing.
        const auto a = owned(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const auto windowProperty = [&](xcb_window_t on, xcb_atom_t property, xcb_atom_t type) {
        const auto value = owned(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, on, property, type, 0, 1024), nullptr));
        std::vector<uint32_t> values;
        if (value && value->format == 32) {
            const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(value.get()));
            // The value length is in bytes, so dividing by 4 counts the 32-bit items; a reply in
            // any other format gives an empty list.
            values.assign(first, first + xcb_get_property_value_length(value.get()) / 4);
        }
        return values;
    };
    const auto tree = owned(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window->winId())), nullptr));
    if (!tree)
        return false;
    // A running window manager names its own window on the root, and that window names itself.
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> manager = windowProperty(tree->root, check, XCB_ATOM_WINDOW);
    // If the root names a window that no longer exists, reading that window fails and gives an
    // empty list, which differs from `manager`, so a leftover property is not taken for a running
    // manager.
    if (manager.empty() || windowProperty(manager.front(), check, XCB_ATOM_WINDOW) != manager)
        return false;
    const std::vector<uint32_t> supported = windowProperty(tree->root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atom("_NET_ACTIVE_WINDOW")) != supported.end();
}

} // namespace LWTypeLibrary
