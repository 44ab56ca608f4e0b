// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// Starts a program on the X display and tells how long it took from the
// start of its process until the window manager mapped its window: the
// start-up figure of scripts/bench. Watching the X server's own map
// notifications from a client that is already listening gives the moment
// to a fraction of a millisecond, where polling with xdotool or xprop would
// add the start of a process to every look.
//
// Usage: zonari-bench-launch [--iconic] DIR LOG PROGRAM [ARG...]
// Runs PROGRAM in DIR with its output in LOG, prints "PID MILLISECONDS" as
// soon as a window whose _NET_WM_PID is the process's own is mapped, then
// waits for the program to end and ends with its status. With --iconic the
// moment is when the window manager puts such a window in the iconic state
// (WM_STATE), which is how a program started minimized first appears.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int MapTimeoutMs = 20000;

double milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool ownedBy(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) ==
           static_cast<std::uint32_t>(pid);
}

// The state the window manager has given a window (ICCCM WM_STATE), or -1.
long wmState(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmState) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return -1;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

constexpr long IconicState = 3;

bool isViewable(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void listen(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

[[noreturn]] void runChild(const char* dir, const char* log, char** argv) {
    const int out = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0 || chdir(dir) != 0) {
        std::perror("zonari-bench-launch");
        _exit(127);
    }
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
}

int exitStatus(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

int main(int argc, char* argv[]) {
    const bool iconic = argc > 1 && std::strcmp(argv[1], "--iconic") == 0;
    if (iconic) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: zonari-bench-launch [--iconic] DIR LOG PROGRAM [ARG...]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "zonari-bench-launch: cannot open the display\n");
        return 2;
    }
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t wmStateAtom = atom(c, "WM_STATE");

    // Every new top-level window is reported here, and each one is then
    // watched itself: once the window manager has taken it into its frame,
    // its mapping is no longer reported to the root.
    listen(c, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // in effect now

    const double start = milliseconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("zonari-bench-launch: fork");
        return 2;
    }
    if (child == 0)
        runChild(argv[1], argv[2], argv + 3);

    double mapped = -1;
    while (mapped < 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const double when = milliseconds();
            const auto type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                listen(c, created->window,
                       XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
                // Shown before the watch began: this look is as close as it gets.
                const bool shown = iconic ? wmState(c, created->window, wmStateAtom) == IconicState
                                          : isViewable(c, created->window);
                if (shown && ownedBy(c, created->window, pidAtom, child))
                    mapped = milliseconds();
            } else if (iconic && type == XCB_PROPERTY_NOTIFY) {
                const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (mapped < 0 && property->atom == wmStateAtom &&
                    wmState(c, property->window, wmStateAtom) == IconicState &&
                    ownedBy(c, property->window, pidAtom, child))
                    mapped = when;
            } else if (!iconic && type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (mapped < 0 && ownedBy(c, map->window, pidAtom, child))
                    mapped = when;
            }
            std::free(event);
            if (mapped >= 0)
                break;
        }
        if (mapped >= 0)
            break;
        int status = 0;
        if (xcb_connection_has_error(c) || waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "zonari-bench-launch: %s ended before its window was mapped\n",
                         argv[3]);
            return 1;
        }
        if (milliseconds() - start > MapTimeoutMs) {
            std::fprintf(stderr, "zonari-bench-launch: no window of %s was mapped\n", argv[3]);
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return 1;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    xcb_disconnect(c);
    std::printf("%d %.2f\n", static_cast<int>(child), mapped - start);
    std::fflush(stdout);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    return exitStatus(status);
}
