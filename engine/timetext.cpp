// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/timetext.h"

#include <array>

namespace {

// A digit of any script (Arabic-Indic, Persian, Devanagari, Burmese, ...),
// as the user's locale may write the time in its own numerals.
bool isDigit(QChar c) {
    return c.isDigit() && c.digitValue() >= 0;
}

struct DigitRun {
    qsizetype start = -1;
    qsizetype length = 0;
    int value = 0;
};

// The first maximal run of digits at or after `from`.
DigitRun nextDigitRun(const QString& text, qsizetype from) {
    DigitRun run;
    qsizetype i = from;
    while (i < text.size() && !isDigit(text.at(i)))
        ++i;
    if (i >= text.size())
        return run;
    run.start = i;
    while (i < text.size() && isDigit(text.at(i))) {
        // Only runs of one or two digits are used, so the value cannot overflow
        // before the caller rejects a longer run.
        if (run.length < 3)
            run.value = run.value * 10 + text.at(i).digitValue();
        ++run.length;
        ++i;
    }
    return run;
}

// Numeric time-zone names (+04, -03, +0530) stand beside the time in many
// formats; a run right behind a sign is such an offset, never the hour.
bool isSigned(const QString& text, const DigitRun& run) {
    if (run.start == 0)
        return false;
    const QChar before = text.at(run.start - 1);
    return before == u'+' || before == u'-' || before == QChar(0x2212);
}

// Zone abbreviations are Latin letters, and some end in digits (UTC12, as
// TZ='<UTC12>-1' names its zone): a run right behind such a letter is part of
// the name. Letters of other scripts may stand right before the hour
// (Tibetan), so only Latin ones count.
bool endsZoneName(const QString& text, const DigitRun& run) {
    if (run.start == 0)
        return false;
    const char16_t before = text.at(run.start - 1).unicode();
    return (before >= u'A' && before <= u'Z') || (before >= u'a' && before <= u'z');
}

// The hour where the locale's own format puts it: the run that begins
// there, after the blanks a padded hour (%k, %l) starts with.
DigitRun placedHour(const QString& text, const LocaleClock& clock) {
    if (!clock.known || clock.hourAt < 0 || clock.hourAt > text.size())
        return {};
    const DigitRun run = nextDigitRun(text, clock.hourAt);
    if (run.start < 0 || run.length > 2)
        return {};
    for (qsizetype i = clock.hourAt; i < run.start; ++i) {
        if (text.at(i) != u' ')
            return {};
    }
    return run;
}

bool endsWithDesignator(const QString& text) {
    return text.endsWith(QLatin1String("AM")) || text.endsWith(QLatin1String("PM"));
}

} // namespace

ParsedTime ParseTimeText(const TimeSample& sample, int zoneCode) {
    const QString& text = sample.text;
    ParsedTime parsed;
    // The platform's word on the format mends 12-hour locales whose designator
    // is not AM/PM; the text alone decides when the platform said nothing.
    const bool twelveHour =
        endsWithDesignator(text) || (sample.clock.known && sample.clock.twelveHour);
    parsed.mode = twelveHour ? ClockMode::US : ClockMode::Normal;

    // The hour is the first run of one or two digits, wherever it stands, that
    // belongs to no zone name, so leading zeros, one-digit hours, a designator
    // or a zone name in front all read right. Longer runs (a year, say) cannot
    // be an hour.
    // Where the locale's format places the hour, nothing else can be taken
    // for it, whatever a zone name before it holds.
    DigitRun hour = placedHour(text, sample.clock);
    if (hour.start < 0)
        hour = nextDigitRun(text, 0);
    while (hour.start >= 0 && (hour.length > 2 || isSigned(text, hour) || endsZoneName(text, hour)))
        hour = nextDigitRun(text, hour.start + hour.length);
    if (hour.start < 0)
        return parsed;
    // No clock writes such an hour (24 and more, or above 12 on a 12-hour
    // clock): showing no hour beats showing a wrong one.
    if (hour.value > (twelveHour ? 12 : 23))
        return parsed;

    const qsizetype hourEnd = hour.start + hour.length;
    const DigitRun minute = nextDigitRun(text, hourEnd);
    if (minute.start < 0 || minute.length > 2)
        return parsed;

    // An invisible direction mark may stand between the hour and its
    // separator; the label shows the separator the user sees. A separator of
    // several characters (Korean, Tibetan) gives its first.
    qsizetype separatorAt = hourEnd;
    while (separatorAt + 1 < minute.start && text.at(separatorAt).category() == QChar::Other_Format)
        ++separatorAt;

    parsed.hourFound = true;
    parsed.localHour = hour.value;
    // The reference zone, Central European Time, is GMT+1: a clock zoneCode
    // hours ahead of GMT is 1 - zoneCode hours behind it.
    parsed.referenceHour = hour.value + 1 - zoneCode;
    // Built in one piece, as every tick of the day parses a time.
    const std::array<QChar, 3> minutes{text.at(separatorAt), QChar(u'0' + minute.value / 10),
                                       QChar(u'0' + minute.value % 10)};
    parsed.minutesText = QString(minutes.data(), minutes.size());
    return parsed;
}
