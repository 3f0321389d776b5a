#pragma once

// How the desktop's window manager stacks the program's windows, for tests on a real X server:
// the order it publishes (_NET_CLIENT_LIST_STACKING), from the bottom up.
#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace lw::test {

inline QList<WId> stackingOrder() {
    QList<WId> order;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return order;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* list = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        if (list && list->format == 32) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
            for (int i = 0; i < xcb_get_property_value_length(list) / 4; ++i)
                order << WId(windows[i]);
        }
        std::free(list);
    }
    std::free(atom);
    return order;
}

// Whether the desktop shows `upper` over `lower`.
inline bool stackedAbove(const QWidget* upper, const QWidget* lower) {
    const QList<WId> order = stackingOrder();
    return order.indexOf(upper->winId()) > order.indexOf(lower->winId());
}

} // namespace lw::test
