// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/localtime.h"

#include <langinfo.h>

#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

namespace {

// Switches the calling thread to a locale for as long as it lives; the
// process's own locale needs no switch.
class LocaleScope {
public:
    explicit LocaleScope(locale_t loc)
        : previous_(loc == LC_GLOBAL_LOCALE ? locale_t{} : uselocale(loc)) {}
    ~LocaleScope() {
        if (previous_)
            uselocale(previous_);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t previous_;
};

// nl_langinfo_l must not be given LC_GLOBAL_LOCALE; nl_langinfo reads the
// locale the thread uses, which is the process's own there.
const char* langInfo(nl_item item, locale_t loc) {
    return loc == LC_GLOBAL_LOCALE ? nl_langinfo(item) : nl_langinfo_l(item, loc);
}

LocaleClock clockOf(locale_t loc) {
    LocaleClock clock;
    clock.known = true;
    // %I and %l write a 12-hour hour, also with a flag, a width or the O
    // modifier of locales with their own numerals (%OI in my_MM); %r is
    // always a 12-hour time.
    const char* p = langInfo(T_FMT, loc);
    while (p && (p = std::strchr(p, '%'))) {
        ++p;
        p += std::strspn(p, "_-0^#123456789EO");
        if (*p == 'I' || *p == 'l' || *p == 'r')
            clock.twelveHour = true;
        if (*p)
            ++p;
    }
    return clock;
}

// glibc hands the wide formats out through the narrow interface.
std::wstring wideLangInfo(nl_item item, locale_t loc) {
    const auto* text = reinterpret_cast<const wchar_t*>(langInfo(item, loc));
    return text ? std::wstring(text) : std::wstring();
}

// The part of the long-time format before its hour, %r opened into the
// locale's 12-hour format first; none when no hour conversion is found.
std::optional<std::wstring> formatBeforeHour(locale_t loc) {
    std::wstring format = wideLangInfo(_NL_WT_FMT, loc);
    bool opened = false;
    for (std::size_t at = 0; (at = format.find(L'%', at)) != std::wstring::npos;) {
        const std::size_t end = format.find_first_not_of(L"_-0^#123456789EO", at + 1);
        if (end == std::wstring::npos)
            return std::nullopt;
        const wchar_t conversion = format[end];
        // %T and %R begin with the hour.
        if (std::wcschr(L"HIklTR", conversion))
            return format.substr(0, at);
        if (conversion == L'r' && !opened) {
            format.replace(at, end + 1 - at, wideLangInfo(_NL_WT_FMT_AMPM, loc));
            opened = true;
            continue;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// The text before the hour is exactly the part of the format before the
// hour's conversion, written for the same time.
qsizetype hourPosition(const std::tm& when, locale_t loc) {
    const std::optional<std::wstring> before = formatBeforeHour(loc);
    if (!before)
        return -1;
    wchar_t buffer[256];
    const std::size_t length = std::wcsftime(buffer, std::size(buffer), before->c_str(), &when);
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).size();
}

} // namespace

TimeSample formatLocalTime(const std::tm& when, locale_t loc) {
    LocaleScope scope(loc);
    TimeSample sample;
    // The wide form spares a conversion by hand from the locale's codeset.
    wchar_t buffer[256];
    const std::size_t length = std::wcsftime(buffer, std::size(buffer), L"%X", &when);
    sample.text = QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
    sample.clock = clockOf(loc);
    sample.clock.hourAt = hourPosition(when, loc);
    return sample;
}

TimeSample currentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return formatLocalTime(local);
}
