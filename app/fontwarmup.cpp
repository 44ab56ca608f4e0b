// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/fontwarmup.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <string_view>
#include <system_error>

namespace {

// The variables Qt (and GTK under a GTK platform theme) take out of the
// environment as they start, so that programs started later do not inherit
// them.
constexpr std::array<std::string_view, 2> StartupVariables{"DESKTOP_STARTUP_ID",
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
    environ = startupVariablesLast(environ);
}

FontWarmUp::FontWarmUp() {
    keepStartupVariablesLast();
    // glibc gives each new thread a heap of its own. This one's would
    // outlive the thread, holding the configuration amid the gaps its
    // reading left, a tenth of a megabyte more than one heap holds: the
    // program's few threads (this one, Qt's X event reader and its D-Bus
    // thread) share the main heap instead.
    mallopt(M_ARENA_MAX, 1);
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
