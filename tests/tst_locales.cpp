// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/localtime.h"
#include "engine/timetext.h"
#include "installedlocales.h"

#include <QTest>

#include <langinfo.h>

#include <algorithm>
#include <cstring>

// Every locale the system has installed, at every hour: the text the
// local-time source writes must read back as the same hour, clock and minute.
namespace {

// A zone abbreviation of letters, and the numeric ones that many zones have
// (a time-zone name stands beside the time in several formats).
struct Zone {
    const char* name;
    long offset;
};
// A zone name may also end in digits (TZ='<UTC12>-1'), or be digits only.
constexpr Zone KZones[] = {
    {"CET", 3600}, {"-03", -3 * 3600}, {"+0530", 19800}, {"UTC12", 3600}, {"12", 3600}};
constexpr int KMinutes[] = {0, 5, 59};
constexpr qsizetype KMaxListed = 50;

// Read from the locale's own time format, apart from the source's reading of
// it: %I and %l write a 12-hour hour, and %r is always glibc's 12-hour time.
bool formatIsTwelveHour(const char* format) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        while (*p && std::strchr("_-0^#", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == 'E' || *p == 'O')
            ++p;
        if (*p == 'I' || *p == 'l' || *p == 'r')
            return true;
        if (!*p)
            break;
    }
    return false;
}

// The hour as the clock shows it: %I writes 12 for midnight and noon.
int shownHour(int hour, bool twelveHour) {
    return twelveHour ? (hour + 11) % 12 + 1 : hour;
}

std::tm at(int hour, int minute, const Zone& zone) {
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 0;
    when.tm_mday = 15;
    when.tm_wday = 1;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = 9;
    when.tm_gmtoff = zone.offset;
    when.tm_zone = zone.name;
    return when;
}

// Whether the text writes this hour in digits of any script: lzh_TW writes
// it in Chinese numerals, and only minutes past its numerals' end in digits.
bool writesHour(const QString& text, int hour) {
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).digitValue() < 0) {
            ++i;
            continue;
        }
        int value = 0;
        for (; i < text.size() && text.at(i).digitValue() >= 0; ++i)
            value = std::min(value * 10 + text.at(i).digitValue(), 1000);
        if (value == hour)
            return true;
    }
    return false;
}

// The minutes text must begin with the character that stands right behind
// the hour somewhere in the text.
bool followsHour(const QString& text, QChar separator, int hour) {
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) != separator)
            continue;
        int value = 0;
        int scale = 1;
        qsizetype j = i - 1;
        for (; j >= 0 && text.at(j).digitValue() >= 0 && scale <= 10; --j, scale *= 10)
            value += text.at(j).digitValue() * scale;
        if (j < i - 1 && value == hour)
            return true;
    }
    return false;
}

QString describe(const QString& locale, int hour, int minute, const Zone& zone,
                 const QString& text) {
    return QStringLiteral("%1 %2:%3 (%4): \"%5\"")
        .arg(locale)
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(zone.name), text);
}

// What one formatted time should read as; empty when it does.
QString misreading(const TimeSample& sample, bool twelveHour, int hour, int minute) {
    const ParsedTime parsed = ParseTimeText(sample, 1);
    const int expectedHour = shownHour(hour, twelveHour);
    if (!writesHour(sample.text, expectedHour)) {
        if (parsed.hourFound || !parsed.minutesText.isEmpty())
            return QStringLiteral("an hour read from a text that does not write it in digits");
        return {};
    }
    if (!parsed.hourFound)
        return QStringLiteral("no hour found");
    if (parsed.mode != (twelveHour ? ClockMode::US : ClockMode::Normal))
        return twelveHour ? QStringLiteral("read as 24-hour") : QStringLiteral("read as 12-hour");
    if (parsed.localHour != expectedHour || parsed.referenceHour != expectedHour)
        return QStringLiteral("hour %1, expected %2").arg(parsed.localHour).arg(expectedHour);
    const QString m = parsed.minutesText;
    const QString digits = QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
    if (m.size() != 3 || m.mid(1) != digits || !followsHour(sample.text, m.at(0), expectedHour))
        return QStringLiteral("minutes \"%1\", expected the hour's separator and %2")
            .arg(m, digits);
    return {};
}

// Everything the source gives for a time, as one text to compare a legacy
// locale's with its UTF-8 twin's.
QString fingerprint(const TimeSample& sample) {
    return sample.text + u'|' + QString::number(sample.clock.twelveHour) + u'|' +
           QString::number(sample.clock.hourAt);
}

// The UTF-8 locale of the same language, territory and modifier:
// ja_JP.eucjp -> ja_JP.utf8, aa_DJ -> aa_DJ.utf8, hy_AM.armscii8 -> hy_AM;
// @euro changes only the currency, so de_DE@euro -> de_DE.utf8.
LocaleHandle openUtf8Twin(const QString& name) {
    const qsizetype at = name.indexOf(u'@');
    const QString modifier = at < 0 ? QString() : name.mid(at);
    QString base = at < 0 ? name : name.left(at);
    const qsizetype dot = base.indexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    QStringList candidates{base + QStringLiteral(".utf8") + modifier, base + modifier};
    if (modifier == QStringLiteral("@euro"))
        candidates << base + QStringLiteral(".utf8");
    for (const QString& candidate : candidates) {
        LocaleHandle twin = openLocale(candidate);
        if (twin && QByteArray(nl_langinfo_l(CODESET, twin.get())) == "UTF-8")
            return twin;
    }
    return nullptr;
}

QString report(const QStringList& failures, const QString& what) {
    QString report = QStringLiteral("%1 %2:").arg(failures.size()).arg(what);
    for (const QString& line : failures.mid(0, KMaxListed))
        report += u'\n' + line;
    if (failures.size() > KMaxListed)
        report += QStringLiteral("\n... and %1 more").arg(failures.size() - KMaxListed);
    return report;
}

} // namespace

class TstLocales : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLocaleReadsItsOwnTime();
    void legacyCharsetsDecoded();

private:
    QStringList locales_;
};

void TstLocales::initTestCase() {
    locales_ = installedLocales();
    if (std::all_of(locales_.cbegin(), locales_.cend(), isBuiltInLocale))
        QSKIP("no locale beyond C and POSIX is installed, or `locale -a` could not run "
              "(Debian: install locales-all); the locale sweep did not run");
}

void TstLocales::everyLocaleReadsItsOwnTime() {
    QStringList failures;
    int twelveHourLocales = 0;
    int digitlessLocales = 0;
    for (const QString& name : std::as_const(locales_)) {
        const LocaleHandle loc = openLocale(name);
        if (!loc) {
            failures << name + QStringLiteral(": listed but cannot be opened");
            continue;
        }
        const bool twelveHour = formatIsTwelveHour(nl_langinfo_l(T_FMT, loc.get()));
        twelveHourLocales += twelveHour;
        bool hourInDigits = false;
        for (const Zone& zone : KZones) {
            for (int hour = 0; hour < 24; ++hour) {
                for (int minute : KMinutes) {
                    const TimeSample sample = formatLocalTime(at(hour, minute, zone), loc.get());
                    hourInDigits =
                        hourInDigits || writesHour(sample.text, shownHour(hour, twelveHour));
                    const QString wrong = misreading(sample, twelveHour, hour, minute);
                    if (!wrong.isEmpty())
                        failures << describe(name, hour, minute, zone, sample.text) + u' ' + wrong;
                }
            }
        }
        digitlessLocales += !hourInDigits;
    }
    qInfo("%lld locales covered (%d with a 12-hour clock, %d writing the hour without digits)",
          static_cast<long long>(locales_.size()), twelveHourLocales, digitlessLocales);
    if (!failures.isEmpty())
        QFAIL(qPrintable(report(failures, QStringLiteral("times misread"))));
}

void TstLocales::legacyCharsetsDecoded() {
    QStringList failures;
    QStringList unpaired;
    int compared = 0;
    for (const QString& name : std::as_const(locales_)) {
        const LocaleHandle loc = openLocale(name);
        if (!loc || QByteArray(nl_langinfo_l(CODESET, loc.get())) == "UTF-8" ||
            isBuiltInLocale(name))
            continue;
        const LocaleHandle twin = openUtf8Twin(name);
        if (!twin) {
            unpaired << name;
            continue;
        }
        ++compared;
        for (int hour = 0; hour < 24; ++hour) {
            const std::tm when = at(hour, 5, KZones[0]);
            const TimeSample legacy = formatLocalTime(when, loc.get());
            const TimeSample utf8 = formatLocalTime(when, twin.get());
            if (fingerprint(legacy) != fingerprint(utf8))
                failures << QStringLiteral("%1 at %2:05: \"%3\", its UTF-8 twin \"%4\"")
                                .arg(name)
                                .arg(hour)
                                .arg(fingerprint(legacy), fingerprint(utf8));
        }
    }
    qInfo("%d legacy-charset locales compared with their UTF-8 twins; without one: %s", compared,
          unpaired.isEmpty() ? "none" : qPrintable(unpaired.join(u' ')));
    if (compared == 0)
        QSKIP("no legacy-charset locale with a UTF-8 twin is installed; nothing was compared");
    if (!failures.isEmpty())
        QFAIL(qPrintable(report(failures, QStringLiteral("legacy texts differ"))));
}

QTEST_GUILESS_MAIN(TstLocales)
#include "tst_locales.moc"
