// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/fontwarmup.h"

#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <string_view>
#include <system_error>

namespace {

// The variables taken out of the environment while QApplication is made,
// so that programs started later do not inherit them: the startup id by
// Qt's X11 platform (and by GDK under a GTK platform theme), the socket
// handed over by a Wayland compositor by the Wayland client library as it
// connects. The activation token Qt takes out only when a window asks to
// be raised, later, but it is taken along as a precaution.
constexpr std::array<std::string_view, 3> StartupVariables{"DESKTOP_STARTUP_ID", "WAYLAND_SOCKET",
                                                           "XDG_ACTIVATION_TOKEN"};

bool isStartupVariable(const char* entry) {
    const std::string_view text(entry);
    return std::any_of(
        StartupVariables.begin(), StartupVariables.end(), [&](std::string_view name) {
            return text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=';
        });
}

void readFontConfiguration() {
    // QApplication sets the process's locale while this runs, and the
    // configuration holds numbers; the thread reads them in a locale of its
    // own, the C one, so it never reads the process's locale as it changes.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const locale_t previous = c ? uselocale(c) : locale_t{};
    FcInit();
    if (c) {
        uselocale(previous);
        freelocale(c);
    }
}

} // namespace

char** startupVariablesLast(char* const* environment) {
    std::size_t count = 0;
    while (environment && environment[count])
        ++count;
    // Handed to the process's environment for as long as it runs, so never freed.
    auto** ordered = new char*[count + 1];
    char** const end = std::copy_if(environment, environment + count, ordered,
                                    [](const char* entry) { return !isStartupVariable(entry); });
    *std::copy_if(environment, environment + count, end, isStartupVariable) = nullptr;
    return ordered;
}

void keepStartupVariablesLast() {
    // Held here too, so that the array stays reachable (and no leak) once a
    // variable added later has glibc copy the environment elsewhere. The
    // program orders it once; a later call (the tests make some) frees the
    // array of the one before, which nothing reads any more.
    static char** ordered = nullptr;
    char** const before = ordered;
    ordered = startupVariablesLast(environ);
    environ = ordered;
    delete[] before;
}

FontWarmUp::FontWarmUp() {
    keepStartupVariablesLast();
    try {
        reader_ = std::thread(readFontConfiguration);
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself, as it always can.
    }
}

FontWarmUp::~FontWarmUp() {
    wait();
}

void FontWarmUp::wait() {
    if (reader_.joinable())
        reader_.join();
}
