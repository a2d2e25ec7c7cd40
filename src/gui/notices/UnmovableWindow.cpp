/*
 * Sets the Motif window manager hints on an X11 window so that the window manager offers closing
 * but no moving. It finds the X connection through Qt's native interface, interns the hints atom
 * and replaces the window's property with five 32-bit words. Built without xcb support, the
 * function does nothing.
 */
#include "gui/notices/UnmovableWindow.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef OMBREL_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace ombrel {

#ifdef OMBREL_WITH_XCB

namespace {

// The fields of _MOTIF_WM_HINTS: which of them count, the functions the window manager offers,
// the decorations it draws.
constexpr std::uint32_t functionsCount = 1u << 0;
constexpr std::uint32_t decorationsCount = 1u << 1;
constexpr std::uint32_t closeFunction = 1u << 5;
constexpr std::uint32_t borderDecoration = 1u << 1;
constexpr std::uint32_t titleDecoration = 1u << 3;
constexpr std::uint32_t menuDecoration = 1u << 4;

// Interns `name` and waits for the reply. Passing false for only-if-exists creates the atom when
// the server lacks it. With no reply the result is XCB_ATOM_NONE; the reply is allocated by xcb
// and freed here with free.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, false, std::strlen(name), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

} // namespace

void keepUserFromMoving(QWidget* window) {
    // The offscreen platform answers as an X11 application too, without a connection.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    // The native interface is null when the application is not an X11 one, and the connection can
    // still be null, so both are checked.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const xcb_atom_t hintsAtom = atom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE) {
        return;
    }
    // The flags word says that the functions and decorations words count; functions holds only the
    // close bit, so no move is offered; decorations keep border, title and menu; the last two
    // words stay zero.
    const std::uint32_t hints[5] = {functionsCount | decorationsCount, closeFunction,
                                    borderDecoration | titleDecoration | menuDecoration, 0, 0};
    // Replace mode overwrites the hints Qt wrote for the window. The property's type is the hints
    // atom itself, with format 32 and five elements. winId() makes the native window if it has
    // none yet.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), hintsAtom, hintsAtom, 32, 5,
                        hints);
    // Flushes so that the request reaches the server now instead of waiting in the connection's
    // buffer.
    xcb_flush(connection);
}

#else

// Without xcb support there are no hints to set.
void keepUserFromMoving(QWidget*) {}

#endif

} // namespace ombrel
