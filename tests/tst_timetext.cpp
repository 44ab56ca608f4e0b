// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/timetext.h"

#include <QTest>

// Qt 6.8 deprecates the _qs literal; _s (there since Qt 6.4) is the same.
using namespace Qt::StringLiterals;

// Feeds written times to ParseTimeText and checks the mode, hours and minutes text it gives back.
// One table holds times read from the text alone, one holds texts without a usable hour, and one
// sends along what the locale says about its clock. textOnly and withLocale build the samples.
// QTest calls each _data function before its test and runs the test once per row. The two
// metatypes let a row carry a ClockMode or a TimeSample as a column.
Q_DECLARE_METATYPE(ClockMode)
Q_DECLARE_METATYPE(TimeSample)

namespace {

TimeSample textOnly(const QString& text) {
    // A default LocaleClock leaves the locale unknown, so the parser has only the text to go by.
    return TimeSample{text, LocaleClock{}};
}

// The leading true marks the locale as known. hourAt is the index in the text where the locale's
// format puts the hour; the default of -1 gives no place.
TimeSample withLocale(const QString& text, bool twelveHour, qsizetype hourAt = -1) {
    return TimeSample{text, LocaleClock{true, twelveHour, hourAt}};
}

} // namespace

class TstTimeText : public QObject {
    Q_OBJECT

private slots:
    void readsHourAndMinutes_data();
    void readsHourAndMinutes();
    void noHourFound_data();
    void noHourFound();
    void localeDecidesTwelveHour_data();
    void localeDecidesTwelveHour();
};

void TstTimeText::readsHourAndMinutes_data() {
    // Rows must stream their values in the order and with the types of these columns.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zoneCode");
    QTest::addColumn<ClockMode>("mode");
    QTest::addColumn<int>("localHour");
    QTest::addColumn<int>("referenceHour");
    QTest::addColumn<QString>("minutesText");

    const auto n = ClockMode::Normal;
    const auto us = ClockMode::US;
    // The reference hour is the local hour plus 1 minus the zone code: code 1 leaves 14 as it is,
    // code -5 gives 14 + 1 + 5 = 20, and code 2 gives 13.
    QTest::newRow("24h two-digit hour, code 1") << "14:05:09" << 1 << n << 14 << 14 << ":05";
    QTest::newRow("24h code -5 adds six") << "14:05:09" << -5 << n << 14 << 20 << ":05";
    QTest::newRow("24h code 2 subtracts one") << "14:05:09" << 2 << n << 14 << 13 << ":05";
    QTest::newRow("24h one-digit hour, code -9") << "9:05:09" << -9 << n << 9 << 19 << ":05";
    QTest::newRow("24h one-digit hour, code 2") << "9:05:09" << 2 << n << 9 << 8 << ":05";
    // The sum is handed on unwrapped, so results outside 0 to 23 are expected: 23 + 1 + 9 = 33
    // here, and 0 + 1 - 2 = -1 in the next row.
    QTest::newRow("no wrap above a day") << "23:59:59" << -9 << n << 23 << 33 << ":59";
    QTest::newRow("no wrap below zero") << "0:30:00" << 2 << n << 0 << -1 << ":30";
    QTest::newRow("full stop separator") << "14.05.09" << 1 << n << 14 << 14 << ".05";
    // PM switches the mode to US but adds no twelve hours: 9 stays 9, and code 2 makes it 8.
    QTest::newRow("12h PM ignores designator") << "9:05:09 PM" << 2 << us << 9 << 8 << ":05";
    QTest::newRow("12h AM same as PM") << "9:05:09 AM" << 2 << us << 9 << 8 << ":05";
    QTest::newRow("12h code -6") << "3:15:00 AM" << -6 << us << 3 << 10 << ":15";
    // With the locale unknown, only upper-case AM or PM marks a 12-hour text; other spellings
    // leave the mode Normal.
    QTest::newRow("lower-case pm is 24h") << "9:05:09 pm" << 1 << n << 9 << 9 << ":05";
    QTest::newRow("lower-case am is 24h") << "9:05:09 am" << 1 << n << 9 << 9 << ":05";
    QTest::newRow("mixed-case Pm is 24h") << "9:05:09 Pm" << 1 << n << 9 << 9 << ":05";

    // Texts that a purely positional reading gets wrong.
    QTest::newRow("24h leading zero") << "09:05:09" << 1 << n << 9 << 9 << ":05";
    QTest::newRow("24h midnight with leading zero") << "00:05:09" << 2 << n << 0 << -1 << ":05";
    QTest::newRow("24h hour 1 without zero") << "1:05:09" << 1 << n << 1 << 1 << ":05";
    QTest::newRow("24h hour 2 without zero") << "2:05:09" << 1 << n << 2 << 2 << ":05";
    QTest::newRow("12h leading zero") << "02:05:09 PM" << 1 << us << 2 << 2 << ":05";
    QTest::newRow("12h hour 1") << "1:05:09 PM" << 1 << us << 1 << 1 << ":05";
    QTest::newRow("12h hour 10") << "10:05:09 PM" << 1 << us << 10 << 10 << ":05";
    QTest::newRow("12h hour 11") << "11:05:09 AM" << 0 << us << 11 << 12 << ":05";
    // Twelve at midnight is kept as 12, not turned into 0, so the reference hour is 12 + 1 + 9 =
    // 22.
    QTest::newRow("12h hour 12") << "12:00:00 AM" << -9 << us << 12 << 22 << ":00";
    QTest::newRow("text before the hour") << "at 9:05:09" << 1 << n << 9 << 9 << ":05";
    // A designator ahead of the hour does not count when the locale is unknown, so the mode stays
    // Normal. The same order with a 12-hour locale gives US in the last table.
    QTest::newRow("designator first") << "PM 9:05:09" << 1 << n << 9 << 9 << ":05";

    // Locales that write the time in their own numerals.
    QTest::newRow("Arabic-Indic digits") << u"١٤:٠٥:٠٩"_s << 1 << n << 14 << 14 << ":05";
    QTest::newRow("Persian digits, leading zero") << u"۰۹:۰۵:۰۹"_s << 1 << n << 9 << 9 << ":05";
    QTest::newRow("Burmese digits") << u"၁၄:၀၅:၀၉"_s << 2 << n << 14 << 13 << ":05";
    QTest::newRow("Devanagari digits") << u"२३:५९:५९"_s << -9 << n << 23 << 33 << ":59";

    // The minutes text is built from the separator and a two-digit minute, so its digits may
    // differ from those in the sample. Other numerals likewise come out as ASCII digits.
    QTest::newRow("one-digit minute is zero-padded") << "14:5:09" << 1 << n << 14 << 14 << ":05";
    QTest::newRow("separator other than punctuation")
        << u"14時05分09秒"_s << 1 << n << 14 << 14 << u"時05"_s;
    QTest::newRow("hour and minute only") << "14:05" << 1 << n << 14 << 14 << ":05";
    QTest::newRow("long number before the hour passed over")
        << "2024 14:05:09" << 1 << n << 14 << 14 << ":05";

    // A numeric time-zone name beside the time: a signed run is never the hour.
    QTest::newRow("zone offset before the hour") << "-03 14:05:09" << 1 << n << 14 << 14 << ":05";
    QTest::newRow("plus zone offset before one-digit hour")
        << "+04 9:05:09" << -9 << n << 9 << 19 << ":05";
    QTest::newRow("minus-sign zone offset before the hour")
        << u"\u221203 14:05:09"_s << 1 << n << 14 << 14 << ":05";
    // The separator before the minute is kept as written, and the signed run after it changes
    // nothing.
    QTest::newRow("zone offset after the time") << "14.05 -0300" << 1 << n << 14 << 14 << ".05";
    // Digits that end a zone name of letters belong to it.
    QTest::newRow("zone name ending in digits before the hour")
        << "UTC12 07:18:54" << 1 << n << 7 << 7 << ":18";
    // The 3 is followed by a blank and a 9, so without the rule for signed runs it could pass for
    // the hour.
    QTest::newRow("zone name with a signed number before the hour")
        << "GMT+3 9:05:09" << 1 << n << 9 << 9 << ":05";

    // The invisible mark is skipped: the minutes text starts with the colon, not with U+200F.
    QTest::newRow("direction mark before the separator")
        << u"14\u200f:05:09"_s << 1 << n << 14 << 14 << ":05";
    // Of a longer separator only the first character is kept, so that the minutes text stays one
    // character and two digits.
    QTest::newRow("separator of several characters")
        << u"ཆུ་ཚོད13ཀསར་མ05ཀསར་ཆ09"_s << 1 << n << 13 << 13 << u"ཀ05"_s;
}

void TstTimeText::readsHourAndMinutes() {
    QFETCH(QString, text);
    QFETCH(int, zoneCode);
    QFETCH(ClockMode, mode);
    QFETCH(int, localHour);
    QFETCH(int, referenceHour);
    QFETCH(QString, minutesText);

    const ParsedTime parsed = ParseTimeText(textOnly(text), zoneCode);
    QCOMPARE(parsed.mode, mode);
    QVERIFY(parsed.hourFound);
    QCOMPARE(parsed.localHour, localHour);
    QCOMPARE(parsed.referenceHour, referenceHour);
    QCOMPARE(parsed.minutesText, minutesText);
}

void TstTimeText::noHourFound_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << "";
    QTest::newRow("no digit at all") << "noon";
    QTest::newRow("designator only") << "PM";
    // An hour counts only when minute digits follow it.
    QTest::newRow("hour at the very end") << "at 14";
    QTest::newRow("hour without minute digits") << "14 h";
    QTest::newRow("only a long number") << "2024";
    // A refused hour must not make the parser move on and read the rest, 05:09, as hour and
    // minute. The 13 with PM in the next row is held to the same rule.
    QTest::newRow("hour no 24-hour clock writes") << "24:05:09";
    QTest::newRow("hour no 12-hour clock writes") << "13:05:09 PM";
    // The minute is not cut down to the first two digits of a longer run.
    QTest::newRow("minute run of three digits") << "14:055";
    QTest::newRow("Chinese numerals") << u"十二時五分九秒"_s;
    // 59 is the only run of ASCII digits here, and it must not be taken for the hour.
    QTest::newRow("Chinese numerals, minute in digits") << u"〇時59分九秒"_s;
    QTest::newRow("only a zone offset has digits") << u"十時五分 -03"_s;
}

void TstTimeText::noHourFound() {
    QFETCH(QString, text);
    // The zone code has no bearing on these rows; any text without an hour must also leave the
    // minutes text empty.
    const ParsedTime parsed = ParseTimeText(textOnly(text), 1);
    QVERIFY(!parsed.hourFound);
    QVERIFY(parsed.minutesText.isEmpty());
}

void TstTimeText::localeDecidesTwelveHour_data() {
    QTest::addColumn<TimeSample>("sample");
    QTest::addColumn<ClockMode>("mode");
    QTest::addColumn<int>("localHour");
    QTest::addColumn<QString>("minutesText");

    const auto n = ClockMode::Normal;
    const auto us = ClockMode::US;
    QTest::newRow("dotted designator, locale 12h")
        << withLocale("9:05:09 p.m.", true) << us << 9 << ":05";
    // The same text as in the row above gives Normal here, since nothing but the locale tells that
    // "p.m." belongs to a 12-hour clock.
    QTest::newRow("dotted designator, locale unknown")
        << textOnly("9:05:09 p.m.") << n << 9 << ":05";
    QTest::newRow("Arabic designator after the time")
        << withLocale(u"٩:٠٥:٠٩ م"_s, true) << us << 9 << ":05";
    QTest::newRow("Korean designator before the hour")
        << withLocale(u"오후 02시 05분 09초"_s, true) << us << 2 << u"시05"_s;
    QTest::newRow("Arabic designator, zone offset first")
        << withLocale(u"-03 12:05:09 ص"_s, true) << us << 12 << ":05";
    QTest::newRow("designator then zone name, locale 12h")
        << withLocale(u"01:05:09 अपराह्न +0530"_s, true) << us << 1 << ":05";
    QTest::newRow("Oriya digits, one-digit minute")
        << withLocale(u"୧୨:୫:୯ AM"_s, true) << us << 12 << ":05";
    QTest::newRow("Burmese digits, Burmese designator")
        << withLocale(u"၁၁:၅၉:၀၉ ညနေ"_s, true) << us << 11 << ":59";
    QTest::newRow("empty designator, locale 12h")
        << withLocale("12:05:09 ", true) << us << 12 << ":05";
    // A word after the time does not make a clock 12-hour: the locale says 24, so hour 13 is
    // accepted.
    QTest::newRow("designator in a 24h format")
        << withLocale(u"႑႓:႐႕:႐႙ ဝၢႆးဝၼ်း"_s, false) << n << 13 << ":05";
    QTest::newRow("Arabic designator, zone name ending in digits first")
        << withLocale(u"UTC12 07:18:54 م"_s, true) << us << 7 << ":18";
    // Where the locale's format places the hour, that place decides.
    QTest::newRow("hour placed after a zone name of digits")
        << withLocale(u"12 07:18:54 م"_s, true, 3) << us << 7 << ":18";
    // Index 6 is the 0 of "07"; the digits of "UTC12" end at index 4.
    QTest::newRow("hour placed after a zone name ending in digits")
        << withLocale(u"UTC12 07:18:54 م"_s, true, 6) << us << 7 << ":18";
    // Index 0 holds the blank, so the parser must step over the padding to reach the 7.
    QTest::newRow("placed hour padded with a blank")
        << withLocale(" 7:05:09", false, 0) << n << 7 << ":05";
    QTest::newRow("placed hour after a signed zone")
        << withLocale("+04 9:05:09", false, 4) << n << 9 << ":05";
    // A place is only a hint: index 0 holds the letter "a", so the hour is searched for as if no
    // place were given.
    QTest::newRow("place without digits: the text decides")
        << withLocale("at 9:05:09", false, 0) << n << 9 << ":05";
    // The text has 7 characters, so index 40 must be checked against its length before it is used.
    QTest::newRow("place beyond the text: the text decides")
        << withLocale("9:05:09", false, 40) << n << 9 << ":05";
    QTest::newRow("designator first, locale 12h")
        << withLocale("PM 10:05:09", true) << us << 10 << ":05";
    // Either source is enough for US mode: an upper-case PM in the text, or a known locale with a
    // 12-hour clock.
    QTest::newRow("locale 24h does not override a PM text")
        << withLocale("9:05:09 PM", false) << us << 9 << ":05";
    QTest::newRow("locale 24h") << withLocale("21:05:09", false) << n << 21 << ":05";
    QTest::newRow("12h flag ignored when locale unknown")
        << TimeSample{"9:05:09", LocaleClock{false, true}} << n << 9 << ":05";
}

void TstTimeText::localeDecidesTwelveHour() {
    QFETCH(TimeSample, sample);
    QFETCH(ClockMode, mode);
    QFETCH(int, localHour);
    QFETCH(QString, minutesText);

    const ParsedTime parsed = ParseTimeText(sample, 1);
    QCOMPARE(parsed.mode, mode);
    QVERIFY(parsed.hourFound);
    QCOMPARE(parsed.localHour, localHour);
    // Zone code 1 adds nothing, as 1 - 1 = 0, so both hours must be equal.
    QCOMPARE(parsed.referenceHour, localHour);
    QCOMPARE(parsed.minutesText, minutesText);
}

// Parsing text needs no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstTimeText)
#include "tst_timetext.moc"
