// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/x11caption.h"

#include "app/x11connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// A minimized Zonari changes its caption every five seconds all day, so what
// one change costs is most of what it costs at all. Through Qt's X11
// platform (Qt 6.4 on Debian 12 and 6.8 on Debian 13 alike) one change is
// three property writes: the icon text and _NET_WM_NAME through xcb, then
// WM_NAME through Xlib, whose buffer Qt's own flush does not push out; it
// goes out only with the next request of anyone in the process. Each write
// comes back to the window as a property notification, and the window
// manager answers them (openbox with _NET_WM_VISIBLE_NAME and
// _NET_WM_VISIBLE_ICON_NAME), each batch of notifications waking Qt's reader
// thread and then the main thread.
//
// While the window is minimized and unmapped, which is how window managers
// keep a minimized window, it listens to no property changes at all: the
// names are written and nothing comes back. Qt needs those notifications
// only to follow the window's state (WM_STATE, _NET_WM_STATE) and frame
// (_NET_FRAME_EXTENTS), and none of them can become visible again without
// the window manager mapping the window, which Zonari still hears
// (StructureNotify stays selected). On that mapping the window listens
// again and then tells itself, with an event sent to itself alone, that
// those properties changed, so that Qt reads them afresh: a change made while
// it was not listening is read then, one made after is heard as always.
//
// A window manager that keeps a minimized window mapped (inside a frame it
// unmaps, say) never gives that mapping, so such a window never goes quiet.
// Its caption changes run with the server grabbed and the window's own
// property-change events deselected:
//   grab, deselect, [Qt's three writes], select again, ungrab, flush.
// The reselection is an xcb request, so Xlib hands its buffer over first and
// WM_NAME goes out before it, inside the grab. The grab makes the whole run
// one step for the server: no other client's request is carried out in
// between, so nothing but the notifications of Zonari's own writes is lost,
// and a window manager changing WM_STATE meanwhile waits until the window
// listens again.
//
// Qt's own title is set by the change itself, so QWidget::windowTitle(), a
// screen reader's name for the window and every later caption stay exact.

namespace {

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* connection, const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

std::uint32_t atomOf(xcb_connection_t* connection, unsigned int sequence) {
    std::uint32_t atom = XCB_ATOM_NONE;
    if (xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom_cookie_t{sequence}, nullptr)) {
        atom = reply->atom;
        std::free(reply);
    }
    return atom;
}

// A property notification that only the window's own client hears (an
// empty event mask sends an event to the client that made the window).
void tellItselfChanged(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
    xcb_property_notify_event_t event{};
    event.response_type = XCB_PROPERTY_NOTIFY;
    event.window = window;
    event.atom = atom;
    event.time = XCB_CURRENT_TIME;
    event.state = XCB_PROPERTY_NEW_VALUE;
    // xcb_send_event takes the 32 bytes of an event whatever its type.
    char bytes[32] = {};
    static_assert(sizeof event <= sizeof bytes);
    std::memcpy(bytes, &event, sizeof event);
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, bytes);
}

} // namespace

X11Caption::X11Caption(QWidget& window) : window_(window), connection_(x11Connection()) {
    if (!connection_)
        return;
    // Asked now and read when first needed, so that start-up waits for no answer.
    wmStateCookie_ = askAtom(connection_, "WM_STATE").sequence;
    frameExtentsCookie_ = askAtom(connection_, "_NET_FRAME_EXTENTS").sequence;
    atomsAsked_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Caption::~X11Caption() {
    if (connection_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The native window, once Qt has made one; asking never makes one.
std::uint32_t X11Caption::nativeWindow() const {
    const QWindow* handle = window_.windowHandle();
    if (!handle || !handle->handle())
        return XCB_WINDOW_NONE;
    return static_cast<std::uint32_t>(handle->winId());
}

bool X11Caption::resolveAtoms() {
    if (atomsAsked_) {
        atomsAsked_ = false;
        wmStateAtom_ = atomOf(connection_, wmStateCookie_);
        frameExtentsAtom_ = atomOf(connection_, frameExtentsCookie_);
    }
    return wmStateAtom_ != XCB_ATOM_NONE && frameExtentsAtom_ != XCB_ATOM_NONE;
}

// The events Qt selected on the window. Qt selects them when it creates the
// native window and again only when its window flags change, which the main
// window's never do; they are asked once per native window, since asking
// every time would cost a round trip (two more wakeups) per change.
bool X11Caption::knowSelection(std::uint32_t native) {
    if (known_ == native)
        return true;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, native), nullptr);
    if (!reply)
        return false;
    known_ = native;
    selected_ = reply->your_event_mask;
    mapped_ = reply->map_state != XCB_MAP_STATE_UNMAPPED;
    quiet_ = false;
    std::free(reply);
    return true;
}

// Quiet only once Qt has been told the minimized state by the window
// manager: Qt reports a restore only as a change from a state it was told,
// and a window minimized before its first showing has told Qt nothing yet.
// Without the mapping to wake it, or the atoms to tell itself with, the
// window goes on listening.
bool X11Caption::goQuiet(std::uint32_t native) {
    if (heardState_ != native || mapped_ || !(selected_ & XCB_EVENT_MASK_STRUCTURE_NOTIFY) ||
        !resolveAtoms())
        return false;
    const std::uint32_t quiet = quietMask();
    xcb_change_window_attributes(connection_, native, XCB_CW_EVENT_MASK, &quiet);
    quiet_ = true;
    return true;
}

// What Qt selected, less the window's own property changes.
std::uint32_t X11Caption::quietMask() const {
    return selected_ & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
}

void X11Caption::listenAgain() {
    quiet_ = false;
    xcb_change_window_attributes(connection_, known_, XCB_CW_EVENT_MASK, &selected_);
    // Qt reads WM_STATE with _NET_WM_STATE, so one notification brings back the state.
    tellItselfChanged(connection_, known_, wmStateAtom_);
    tellItselfChanged(connection_, known_, frameExtentsAtom_);
    xcb_flush(connection_);
}

void X11Caption::change(const std::function<void()>& write) {
    const std::uint32_t native = nativeWindow();
    // No native window yet: Qt writes the caption when it creates one.
    if (!connection_ || native == XCB_WINDOW_NONE || !knowSelection(native) ||
        !(selected_ & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        write();
        return;
    }
    if (quiet_ || (window_.isMinimized() && goQuiet(native))) {
        write();
        // Hands Xlib's WM_NAME over, so that it goes out now with the rest.
        xcb_no_operation(connection_);
        xcb_flush(connection_);
        return;
    }
    const std::uint32_t quiet = quietMask();
    xcb_grab_server(connection_);
    xcb_change_window_attributes(connection_, native, XCB_CW_EVENT_MASK, &quiet);
    write();
    xcb_change_window_attributes(connection_, native, XCB_CW_EVENT_MASK, &selected_);
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
}

bool X11Caption::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    Q_UNUSED(result);
    if (eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = static_cast<std::uint8_t>(event->response_type & 0x7f);
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window == nativeWindow() && resolveAtoms() && property->atom == wmStateAtom_)
            heardState_ = property->window;
    } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
        // The window's own StructureNotify: event and window are the same.
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        const std::uint32_t native = nativeWindow();
        if (native != XCB_WINDOW_NONE && map->window == native && map->event == native) {
            mapped_ = type == XCB_MAP_NOTIFY;
            if (mapped_ && quiet_ && known_ == native)
                listenAgain();
        }
    }
    // Qt handles every event as always.
    return false;
}
