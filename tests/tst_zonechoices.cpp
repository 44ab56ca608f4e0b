// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/zonechoices.h"

#include <QSet>
#include <QTest>

// Checks the table of zones and the three lookups over it: settings line to code, code to label,
// and label to the full row. Qt Test calls the private slots itself, and before a test it runs the
// slot of the same name ending in _data, whose rows the test then fetches one at a time. The tests
// share no state, so a row that fails leaves the others to run. The expected values are written
// out by hand, so a change to the table's rows has to be made here too.
class TstZoneChoices : public QObject {
    Q_OBJECT

private slots:
    void tableKeepsItsInvariants();
    void zoneCodeFromLine_data();
    void zoneCodeFromLine();
    void labelForCode_data();
    void labelForCode();
    void choiceForLabel_data();
    void choiceForLabel();
};

// Every zone line is the code in plain decimal, and no label, code or line
// repeats: the settings dialog and the settings file rely on both.
void TstZoneChoices::tableKeepsItsInvariants() {
    QSet<QString> labels;
    QSet<int> codes;
    QSet<QString> lines;
    for (const ZoneChoice& choice : ZoneChoices) {
        const QString line = QString::fromLatin1(choice.zoneLine.data(), choice.zoneLine.size());
        // QString::number gives a minus sign but no plus and no padding: code -9 must pair with
        // "Zone=-9", and code 1 with "Zone=1".
        QCOMPARE(line, QStringLiteral("Zone=") + QString::number(choice.code));
        labels.insert(QString::fromLatin1(choice.label.data(), choice.label.size()));
        codes.insert(choice.code);
        lines.insert(line);
    }
    // A set drops repeats, so a count of 9 fails on a duplicate as well as on a row added or
    // removed.
    QCOMPARE(labels.size(), 9);
    QCOMPARE(codes.size(), 9);
    QCOMPARE(lines.size(), 9);
    // The sets above know nothing of order; this comparison fixes it, along with the exact
    // wording.
    QCOMPARE(zoneLabels(), (QStringList{
                               "GMT +9",
                               "Pacific Time (GMT -8.00)",
                               "Mountain Time (GMT -7.00)",
                               "Central Time (GMT -6.00)",
                               "Eastern Time (GMT -5.00)",
                               "Atlantic Time (GMT -4.00)",
                               "Greenwich Mean Time",
                               "Central European Time (GMT +1.00)",
                               "Eastern European Time (GMT +2.00)",
                           }));
}

void TstZoneChoices::zoneCodeFromLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("code");
    QTest::newRow("Zone=-9") << "Zone=-9" << -9;
    QTest::newRow("Zone=-8") << "Zone=-8" << -8;
    QTest::newRow("Zone=-7") << "Zone=-7" << -7;
    QTest::newRow("Zone=-6") << "Zone=-6" << -6;
    QTest::newRow("Zone=-5") << "Zone=-5" << -5;
    QTest::newRow("Zone=-4") << "Zone=-4" << -4;
    // Zero is both a real code and the answer for a line that is not recognised, so the result
    // alone cannot tell the two apart.
    QTest::newRow("Zone=0") << "Zone=0" << 0;
    QTest::newRow("Zone=1") << "Zone=1" << 1;
    QTest::newRow("Zone=2") << "Zone=2" << 2;
    // A lenient number parser would read "+1" and "01" as 1; the expected 0 shows that only the
    // exact text of a table line counts.
    QTest::newRow("plus sign") << "Zone=+1" << 0;
    QTest::newRow("leading zero") << "Zone=01" << 0;
    QTest::newRow("fraction") << "Zone=1.00" << 0;
    QTest::newRow("code not in table -3") << "Zone=-3" << 0;
    QTest::newRow("code not in table 3") << "Zone=3" << 0;
    QTest::newRow("code 9 is not row 1") << "Zone=9" << 0;
    QTest::newRow("bare prefix") << "Zone=" << 0;
    QTest::newRow("trailing blank not trimmed") << "Zone=1 " << 0;
    QTest::newRow("leading blank not trimmed") << " Zone=1" << 0;
    QTest::newRow("lower case") << "zone=1" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TstZoneChoices::zoneCodeFromLine() {
    QFETCH(QString, line);
    QFETCH(int, code);
    QCOMPARE(ZoneCodeFromLine(line), code);
}

void TstZoneChoices::labelForCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label"); // null: none
    QTest::newRow("-9 is labelled +9") << -9 << "GMT +9";
    QTest::newRow("-6") << -6 << "Central Time (GMT -6.00)";
    QTest::newRow("0") << 0 << "Greenwich Mean Time";
    QTest::newRow("2") << 2 << "Eastern European Time (GMT +2.00)";
    // The label must be a null QString here: an empty literal "" would be non-null, and the test
    // would then expect a label.
    QTest::newRow("5 outside") << 5 << QString();
    QTest::newRow("9 outside") << 9 << QString();
    QTest::newRow("-3 outside") << -3 << QString();
}

void TstZoneChoices::labelForCode() {
    QFETCH(int, code);
    QFETCH(QString, label);
    const std::optional<QString> found = LabelForCode(code);
    // QCOMPARE leaves the function on a mismatch, so a missing label is reported here and not
    // passed over by the check below.
    QCOMPARE(found.has_value(), !label.isNull());
    if (found)
        QCOMPARE(*found, label);
}

void TstZoneChoices::choiceForLabel_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("zoneLine");
    QTest::newRow("row 4") << "Central Time (GMT -6.00)" << true << -6 << "Zone=-6";
    QTest::newRow("row 1") << "GMT +9" << true << -9 << "Zone=-9";
    QTest::newRow("row 9") << "Eastern European Time (GMT +2.00)" << true << 2 << "Zone=2";
    // In the rows that expect no match, the last two values only fill their columns; the test does
    // not compare them.
    QTest::newRow("empty") << "" << false << 0 << "";
    QTest::newRow("letter case differs") << "central time (GMT -6.00)" << false << 0 << "";
    QTest::newRow("trailing blank") << "Greenwich Mean Time " << false << 0 << "";
    QTest::newRow("part of a label") << "Greenwich" << false << 0 << "";
    QTest::newRow("a zone line") << "Zone=1" << false << 0 << "";
}

void TstZoneChoices::choiceForLabel() {
    QFETCH(QString, label);
    QFETCH(bool, found);
    QFETCH(int, code);
    QFETCH(QString, zoneLine);
    const std::optional<ZoneChoice> choice = ChoiceForLabel(label);
    QCOMPARE(choice.has_value(), found);
    if (choice) {
        QCOMPARE(choice->code, code);
        QCOMPARE(QString::fromLatin1(choice->zoneLine.data(), choice->zoneLine.size()), zoneLine);
        QCOMPARE(QString::fromLatin1(choice->label.data(), choice->label.size()), label);
    }
}

// The guiless main creates no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TstZoneChoices)
#include "tst_zonechoices.moc"
