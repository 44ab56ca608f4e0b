// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/localtime.h"

#include "engine/localescope.h"

#include <langinfo.h>

#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>

namespace {

// nl_langinfo_l must not be given LC_GLOBAL_LOCALE; nl_langinfo reads the
// locale the thread uses, which is the process's own there.
const char* langInfo(nl_item item, locale_t loc) {
    return loc == LC_GLOBAL_LOCALE ? nl_langinfo(item) : nl_langinfo_l(item, loc);
}

// glibc hands the wide formats out through the narrow interface.
const wchar_t* wideLangInfo(nl_item item, locale_t loc) {
    const auto* text = reinterpret_cast<const wchar_t*>(langInfo(item, loc));
    return text ? text : L"";
}

// What the locale's long-time format says of the hour, read in one pass.
struct HourFormat {
    bool twelveHour = false;
    // The part of the format before its hour, %r opened into the locale's
    // 12-hour format first; none when no hour conversion is found.
    std::optional<std::wstring> beforeHour;
};

HourFormat hourFormatOf(std::wstring format, const wchar_t* twelveHourFormat) {
    HourFormat hour;
    bool opened = false;
    for (std::size_t at = 0; (at = format.find(L'%', at)) != std::wstring::npos;) {
        // A flag, a width or the O modifier of locales with their own
        // numerals (%OI in my_MM) may stand before the conversion.
        const std::size_t end = format.find_first_not_of(L"_-0^#123456789EO", at + 1);
        if (end == std::wstring::npos)
            break;
        const wchar_t conversion = format[end];
        // %I and %l write a 12-hour hour; %r is always a 12-hour time.
        if (conversion == L'I' || conversion == L'l' || conversion == L'r')
            hour.twelveHour = true;
        // %T and %R begin with the hour.
        if (!hour.beforeHour && std::wcschr(L"HIklTR", conversion))
            hour.beforeHour = format.substr(0, at);
        if (conversion == L'r' && !opened) {
            format.replace(at, end + 1 - at, twelveHourFormat);
            opened = true;
            continue;
        }
        at = end + 1;
    }
    return hour;
}

// The formats are read at every sample, so a locale switched meanwhile is
// followed; what they say of the hour is worked out again only when their
// text differs from the last ones this thread saw, which between two ticks
// it never does.
const HourFormat& hourFormatFor(locale_t loc) {
    struct Known {
        std::wstring format, twelveHourFormat;
        HourFormat hour;
    };
    thread_local std::optional<Known> known;
    const wchar_t* format = wideLangInfo(_NL_WT_FMT, loc);
    const wchar_t* twelveHourFormat = wideLangInfo(_NL_WT_FMT_AMPM, loc);
    if (!known || known->format != format || known->twelveHourFormat != twelveHourFormat)
        known = Known{format, twelveHourFormat, hourFormatOf(format, twelveHourFormat)};
    return known->hour;
}

// The length of a wide text in UTF-16 code units, as a QString of it has.
qsizetype utf16Length(const wchar_t* text, std::size_t length) {
    qsizetype units = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto code = static_cast<std::uint32_t>(text[i]);
        units += code > 0xFFFF && code <= 0x10FFFF ? 2 : 1;
    }
    return units;
}

// The text before the hour is exactly the part of the format before the
// hour's conversion, written for the same time.
qsizetype hourPosition(const std::tm& when, const std::optional<std::wstring>& before) {
    if (!before)
        return -1;
    if (before->empty())
        return 0;
    wchar_t buffer[256];
    const std::size_t length = std::wcsftime(buffer, std::size(buffer), before->c_str(), &when);
    return utf16Length(buffer, length);
}

} // namespace

TimeSample formatLocalTime(const std::tm& when, locale_t loc) {
    LocaleScope scope(loc);
    TimeSample sample;
    // The wide form spares a conversion by hand from the locale's codeset.
    wchar_t buffer[256];
    const std::size_t length = std::wcsftime(buffer, std::size(buffer), L"%X", &when);
    sample.text = QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
    const HourFormat& hour = hourFormatFor(loc);
    sample.clock.known = true;
    sample.clock.twelveHour = hour.twelveHour;
    sample.clock.hourAt = hourPosition(when, hour.beforeHour);
    return sample;
}

TimeSample currentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return formatLocalTime(local);
}
