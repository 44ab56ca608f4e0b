// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/x11frameextents.h"

#include "app/x11connection.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// The window manager answers the request by setting _NET_FRAME_EXTENTS on
// the window, in its own time. Zonari neither selects events on its windows
// beyond what Qt selected nor reads Qt's event queue, so it reads the
// property until it is there, for a bounded time; a window manager that
// takes longer, or never answers, leaves the frame unknown.

namespace {

// How long the window manager may take to answer, from the request on;
// openbox, xfwm4 and mutter answer within a few milliseconds.
constexpr std::chrono::milliseconds AnswerLimit(100);
// How often the property is read meanwhile.
constexpr std::chrono::microseconds ReadInterval(500);

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

enum Atom : std::size_t {
    Supported,
    SupportingWmCheck,
    RequestFrameExtents,
    FrameExtents,
    AtomCount,
};
constexpr std::array<const char*, AtomCount> AtomNames{
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS",
};
using Atoms = std::array<xcb_atom_t, AtomCount>;

// All four in one round trip; none is created (only_if_exists): a server on
// which no window manager named them has no window manager to ask.
bool internAtoms(xcb_connection_t* connection, Atoms& atoms) {
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (std::size_t atom = 0; atom < AtomCount; ++atom)
        cookies[atom] =
            xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(AtomNames[atom])),
                            AtomNames[atom]);
    bool all = true;
    for (std::size_t atom = 0; atom < AtomCount; ++atom) {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[atom], nullptr));
        atoms[atom] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        all = all && atoms[atom] != XCB_ATOM_NONE;
    }
    return all;
}

// A window manager runs when the window the root names as its own names
// itself too: one that ended leaves the root's properties behind.
bool managerOffersRequest(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms) {
    const std::vector<std::uint32_t> check =
        propertyValues(connection, root, atoms[SupportingWmCheck], XCB_ATOM_WINDOW, 1);
    if (check.size() != 1 ||
        propertyValues(connection, check[0], atoms[SupportingWmCheck], XCB_ATOM_WINDOW, 1) != check)
        return false;
    const std::vector<std::uint32_t> supported =
        propertyValues(connection, root, atoms[Supported], XCB_ATOM_ATOM, UINT32_MAX / 4);
    return std::find(supported.begin(), supported.end(), atoms[RequestFrameExtents]) !=
           supported.end();
}

void sendRequest(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                 const Atoms& atoms) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms[RequestFrameExtents];
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

} // namespace

FrameRequest::FrameRequest(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.isWindow())
        return;
    // Created whether or not there is a window manager to ask, so that the
    // window is placed the same way in either case.
    const auto native = static_cast<xcb_window_t>(window.winId());
    // The window's geometry, read for its root, is asked before the atoms'
    // answers are awaited, so that all come in one round trip.
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, native);
    Atoms atoms{};
    const bool named = internAtoms(connection, atoms);
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!named || !geometry || !managerOffersRequest(connection, geometry->root, atoms))
        return;

    sendRequest(connection, geometry->root, native, atoms);
    connection_ = connection;
    window_ = native;
    frameExtents_ = atoms[FrameExtents];
    until_ = std::chrono::steady_clock::now() + AnswerLimit;
}

std::optional<QMargins> FrameRequest::answer() const {
    if (!connection_)
        return std::nullopt;
    // Each read is a round trip, so the first one already follows the
    // request; it is made however late the answer is read.
    for (;;) {
        const std::vector<std::uint32_t> extents =
            propertyValues(connection_, window_, frameExtents_, XCB_ATOM_CARDINAL, 4);
        // Left, right, top, bottom.
        if (extents.size() == 4)
            return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
        if (std::chrono::steady_clock::now() >= until_)
            return std::nullopt;
        std::this_thread::sleep_for(ReadInterval);
    }
}
