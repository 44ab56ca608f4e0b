// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/displayplatform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// Under a Wayland session with XWayland, Qt would pick its Wayland platform,
// and there the minimized state is never reported to a client (xdg-shell has
// no such event), a window cannot ask to be mapped iconic and cannot place
// itself: the minimized caption, the iconic autostart and the centring would
// all be lost without a word. So wherever an X display answers, Zonari runs
// on X11, through XWayland if need be. A platform the user names wins.

namespace {

// Qt takes its own options with one dash or two, and "-platform" only with
// a value after it. The value goes to `value` unless that is null.
bool optionValue(int argc, char* argv[], QByteArrayView name, const char** value) {
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArrayView arg(argv[i]);
        if (arg.startsWith("--"))
            arg = arg.sliced(1);
        if (arg == name) {
            if (value)
                *value = argv[i + 1];
            return true;
        }
    }
    return false;
}

// The X server Qt's X11 platform would open: "-display" first, then DISPLAY.
bool xDisplayAnswers(const char* display) {
    if (!display && qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The compositor the Wayland client library would reach: a socket handed over
// in WAYLAND_SOCKET, else WAYLAND_DISPLAY (default "wayland-0"), relative to
// XDG_RUNTIME_DIR unless it is a path.
bool waylandDisplayAnswers() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/')) {
        const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        if (runtimeDir.isEmpty())
            return false;
        path = runtimeDir + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

// Wayland support is a package of its own; without it Qt would abort with a
// hint about reinstalling the application. Qt looks in QT_PLUGIN_PATH first,
// then in its own plugin folder.
bool waylandPluginInstalled() {
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& folder : folders) {
        if (QFileInfo(folder + QLatin1String("/platforms/libqwayland-generic.so")).isFile())
            return true;
    }
    return false;
}

} // namespace

DisplayPlatform chooseDisplayPlatform(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        optionValue(argc, argv, "-platform", nullptr))
        return {};
    const char* display = nullptr;
    optionValue(argc, argv, "-display", &display);
    if (xDisplayAnswers(display))
        return {"xcb", nullptr};
    if (!waylandDisplayAnswers())
        return {nullptr, "set DISPLAY or WAYLAND_DISPLAY"};
    if (!waylandPluginInstalled())
        return {nullptr, "no X display, and Qt's Wayland platform (qt6-wayland) is not installed"};
    // Without XDG_SESSION_TYPE Qt would try X11 first and give up there.
    return {"wayland", nullptr};
}

// Right after the program's name, where no option of the user's can take it
// for its own value: at the end, a "-platform" the user left without one would.
PlatformArguments::PlatformArguments(int argc, char* argv[], const char* platform) {
    argv_.assign(argv, argv + argc);
    if (platform && argc > 0) {
        option_ = "-platform";
        platform_ = platform;
        argv_.insert(argv_.begin() + 1, {option_.data(), platform_.data()});
    }
    argc_ = static_cast<int>(argv_.size());
    // As in main's own, argv[argc] is null.
    argv_.push_back(nullptr);
}
