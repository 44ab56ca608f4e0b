// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "engine/citytable.h"
#include "engine/clockengine.h"
#include "engine/localtime.h"
#include "tests/fixtures.h"
#include "ui/aboutbox.h"
#include "ui/appfont.h"
#include "ui/citypicker.h"
#include "ui/mainwindow.h"
#include "ui/settingsdialog.h"
#include "ui/twips.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

#include <algorithm>

#include "installedlocales.h"
#include "layoutfaults.h"
#include "textoverflow.h"

// Whether every text the windows can show is whole in its box, and whether
// the dialogs' frames, rules and controls stand clear of each other in each
// style Qt brings. CTest runs this at the scales 1, 1.5 and 2, where the glyphs
// are hinted for other pixels and come out of other widths; each run also
// starts itself again with only DejaVu Sans to be found, a far wider face,
// which puts the picker's and the settings dialog's widening and the About
// box's reflow to work, and with each set of faces a user may have, Latin
// and CJK, to hold every installed locale's times in the main window.

namespace {

// Set in the run that sees only the wider face.
constexpr char WiderFaceVariable[] = "ZONARI_TEXTFIT_WIDER_FACE";
// Set in a run that sees only the faces one row of the locale sweep names.
constexpr char FaceSetVariable[] = "ZONARI_TEXTFIT_FACE_SET";

// Where Debian's packages put the faces (fonts-dejavu-core, fonts-liberation2,
// fonts-ipafont-gothic, fonts-noto-cjk).
const QString DejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans");
// Debian 13's fonts-liberation2 is a transitional package: its faces lie in
// fonts-liberation's folder there.
const QString Liberation =
    QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/liberation2"))
        ? QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans")
        : QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans");
const QString IpaGothic = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
const QString NotoCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK");

bool inWiderFace() {
    return qEnvironmentVariableIsSet(WiderFaceVariable);
}

// Runs this test program again, with the given functions, where a font
// configuration of its own knows only the given face files: every other
// installed face, fallbacks included, is out of sight. Gives what it printed,
// or fails the calling test.
QByteArray runInFaces(const QStringList& faces, const QStringList& functions,
                      const QString& variable) {
    for (const QString& face : faces) {
        if (!QFileInfo::exists(face)) {
            QTest::qFail(qPrintable(face + " is missing (scripts/install-deps installs it)"),
                         __FILE__, __LINE__);
            return {};
        }
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("faces"));
    for (const QString& face : faces)
        QFile::link(face, dir.filePath("faces/" + QFileInfo(face).fileName()));
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write a font configuration in %s", qPrintable(dir.path()));
    config.write(
        QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%1</dir>\n"
                       "<cachedir>%2</cachedir>\n</fontconfig>\n")
            .arg(dir.filePath(QStringLiteral("faces")), dir.filePath(QStringLiteral("cache")))
            .toUtf8());
    config.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    environment.insert(variable, QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), functions);
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        QTest::qFail(output.constData(), __FILE__, __LINE__);
        return {};
    }
    return output;
}

// Every entry of a list, with the margins its delegate draws around the
// text, inside one cell of the list's grid.
QStyleOptionViewItem entryOption(const QListWidget& list) {
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.font = list.font();
    option.fontMetrics = QFontMetrics(list.font());
    option.features = QStyleOptionViewItem::HasDisplay;
    option.textElideMode = Qt::ElideNone;
    return option;
}

QString listOverflow(const QListWidget& list) {
    const QStyleOptionViewItem option = entryOption(list);
    for (int row = 0; row < list.count(); ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        const QSize need = list.itemDelegate()->sizeHint(option, index);
        const QString fault = overflow(list, list.item(row)->text(), need, list.gridSize());
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

int widestEntry(const QListWidget& list) {
    QStyleOptionViewItem option = entryOption(list);
    int widest = 0;
    for (int row = 0; row < list.count(); ++row)
        widest = std::max(
            widest, list.itemDelegate()->sizeHint(option, list.model()->index(row, 0)).width());
    return widest;
}

QStringList allCities() {
    QStringList cities;
    for (const Region region : regions())
        cities << citiesOf(region);
    return cities;
}

// Every hour the engine writes: the 24-hour and 12-hour ranges, the full
// turn as "00", and "--" for a city without an hour.
QStringList hourTexts() {
    QStringList hours{QStringLiteral(" "), QStringLiteral("--"), QStringLiteral("00")};
    for (int hour = 0; hour <= 24; ++hour)
        hours << QString::number(hour);
    return hours;
}

QStringList minutesTexts() {
    QStringList minutes;
    for (const char separator : {':', '.'}) {
        for (int minute = 0; minute < 60; ++minute)
            minutes << QLatin1Char(separator) +
                           QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
    }
    return minutes;
}

// The picker with the engine and the main window it writes into.
struct PickerRun {
    AppState state;
    MainWindow window;
    ClockEngine engine{state, window, fixedTime};
    CityPicker picker{state, engine};

    template <typename T> T* child(const char* name) const {
        T* control = picker.findChild<T*>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    // The longest page the list can hold.
    void fillAllCities() {
        state.regionFlags.fill(1);
        picker.FillCitiesPage();
    }
};

} // namespace

class TstTextFit : public QObject {
    Q_OBJECT

private slots:
    void facesAreTheProgramsOwn_data();
    void facesAreTheProgramsOwn();
    void mainWindowRowsHoldEveryText_data();
    void mainWindowRowsHoldEveryText();
    void pickerFixedTextsFit();
    void pickerListHoldsEveryNameInAColumn();
    void pickerSelectionLineHoldsEveryName();
    void pickerButtonsSpanTheList();
    void aboutBoxTextsFit();
    void settingsDialogLinesUp_data();
    void settingsDialogLinesUp();
    void aboutBoxLinesUp_data();
    void aboutBoxLinesUp();
    void everyTextFitsInAWiderFace();
    void timesFitInEveryLocale_data();
    void timesFitInEveryLocale();
    void timeColumnsWidenJustEnough_data();
    void timeColumnsWidenJustEnough();
    void windowMadeForItsTimesKeepsItsSize_data();
    void windowMadeForItsTimesKeepsItsSize();
};

void TstTextFit::facesAreTheProgramsOwn_data() {
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("8.25 pt bold") << 8.25 << true;
    QTest::newRow("8.25 pt regular") << 8.25 << false;
    QTest::newRow("9.75 pt bold") << 9.75 << true;
    QTest::newRow("13.5 pt bold") << 13.5 << true;
}

// Every box was measured for Liberation Sans where "MS Sans Serif" is missing;
// any other face found in their place (DejaVu Sans is far wider) would make
// the dialogs widen themselves out of their drawn shape.
void TstTextFit::facesAreTheProgramsOwn() {
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    const QFontInfo face(appFont(pointSize, bold));
    const QStringList expected = inWiderFace() ? QStringList{QStringLiteral("DejaVu Sans")}
                                               : QStringList{QStringLiteral("MS Sans Serif"),
                                                             QStringLiteral("Liberation Sans")};
    QVERIFY2(expected.contains(face.family()), qPrintable(face.family()));
    QCOMPARE(face.pointSizeF(), pointSize);
    QCOMPARE(face.bold(), bold);
}

void TstTextFit::mainWindowRowsHoldEveryText_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("texts");
    for (const char* city : {"city1", "city2"})
        QTest::newRow(city) << city
                            << (allCities()
                                << QStringLiteral("stad #1") << QStringLiteral("stad #2"));
    for (const char* hour : {"lblTid1", "lblTid2"})
        QTest::newRow(hour) << hour << hourTexts();
    for (const char* minutes : {"lblTid3", "lblTid4"})
        QTest::newRow(minutes) << minutes << minutesTexts();
}

void TstTextFit::mainWindowRowsHoldEveryText() {
    QFETCH(QString, label);
    QFETCH(QStringList, texts);

    MainWindow window;
    auto* shown = window.findChild<QLabel*>(label);
    QVERIFY(shown);
    for (const QString& text : texts) {
        shown->setText(text);
        const QString fault = textOverflow(*shown);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

void TstTextFit::pickerFixedTextsFit() {
    PickerRun run;
    const QList<QPushButton*> buttons = run.picker.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 4);
    for (const QPushButton* button : buttons) {
        const QString fault = textOverflow(*button);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    const QString fault = textOverflow(*run.child<QLabel>("lblLabel"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstTextFit::pickerListHoldsEveryNameInAColumn() {
    PickerRun run;
    // The list lays its columns out when it is first shown.
    run.picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run.picker));
    auto* list = run.child<QListWidget>("lstBox");

    QCOMPARE(list->count(), 7);
    int widest = widestEntry(*list);
    QString fault = listOverflow(*list);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    run.fillAllCities();
    QCOMPARE(list->count(), 175);
    widest = std::max(widest, widestEntry(*list));
    fault = listOverflow(*list);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // A list grown for a wider face grows only as far as its widest name, or
    // the selection line's, needs; the line above it and the window grow with it.
    const auto* selected = run.child<QLabel>("lblSelected");
    const int grown = list->width() - px(5655);
    QVERIFY(grown >= 0);
    QCOMPARE(run.picker.width() - px(5895), grown);
    QCOMPARE(run.child<QLabel>("lblLabel")->width() - px(5655), grown);
    QCOMPARE(selected->geometry().right(), list->geometry().right());
    if (grown > 0) {
        int widestSelection = 0;
        for (int row = 0; row < list->count(); ++row)
            widestSelection =
                std::max(widestSelection,
                         lineWidth(selected->font(), list->item(row)->text() + " selected"));
        QVERIFY(3 * widest > list->contentsRect().width() - 3 ||
                widestSelection >= selected->contentsRect().width());
    }
}

void TstTextFit::pickerSelectionLineHoldsEveryName() {
    PickerRun run;
    auto* list = run.child<QListWidget>("lstBox");
    auto* selected = run.child<QLabel>("lblSelected");

    const auto everySelection = [&] {
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            QCOMPARE(selected->text(), list->item(row)->text() + QStringLiteral(" selected"));
            const QString fault = textOverflow(*selected);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    };
    everySelection();
    run.fillAllCities();
    everySelection();
}

// However far the list grew, the row of buttons under it spans it as drawn:
// four buttons of one width (to a pixel) with the drawn gaps between them,
// "&<<" from the list's left edge, "&>>" to its right one.
void TstTextFit::pickerButtonsSpanTheList() {
    PickerRun run;
    const auto* list = run.child<QListWidget>("lstBox");
    QList<const QPushButton*> row;
    for (const char* name : {"cmdPreviousPage", "cmdOK", "cmdCancel", "cmdNextPage"})
        row << run.child<QPushButton>(name);
    QCOMPARE(row.first()->x(), list->x());
    QCOMPARE(row.last()->geometry().right(), list->geometry().right());
    for (qsizetype i = 1; i < row.size(); ++i) {
        QCOMPARE(row[i]->x() - row[i - 1]->geometry().right() - 1, px(1560) - px(120 + 1335));
        QVERIFY(qAbs(row[i]->width() - row[0]->width()) <= 1);
        QCOMPARE(row[i]->y(), row[0]->y());
    }
}

void TstTextFit::aboutBoxTextsFit() {
    if (QGuiApplication::primaryScreen()->devicePixelRatio() == 1 && !inWiderFace())
        QSKIP("tst_aboutbox holds the About box's texts at the ordinary scale");
    QWidget mainWindow;
    AboutBox box(&mainWindow);
    const QList<QLabel*> labels = box.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 7);
    for (const QLabel* label : labels) {
        const QString fault = textOverflow(*label);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(box.rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
    const auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    QVERIFY(ok);
    const QString fault = textOverflow(*ok);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(box.rect().contains(ok->geometry()));
}

namespace {

void addStyles() {
    QTest::addColumn<QString>("style");
    // Fusion is also what a desktop without a Qt theme of its own gets.
    for (const char* style : {"Fusion", "Windows"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

QList<QFrame*> rules(const QWidget& window) {
    QList<QFrame*> rules;
    for (QFrame* frame : window.findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        if (frame->frameShape() == QFrame::HLine)
            rules << frame;
    }
    return rules;
}

} // namespace

void TstTextFit::settingsDialogLinesUp_data() {
    addStyles();
}

void TstTextFit::settingsDialogLinesUp() {
    QFETCH(QString, style);
    const StyleInUse inUse(style);
    AppState state;
    MainWindow window;
    ClockEngine engine{state, window, fixedTime};
    SettingsDialog dialog(state, engine, &window);

    const QStringList faults = layoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    int texts = 0;
    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
            continue;
        const QString fault = textOverflow(*control);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        ++texts;
    }
    QCOMPARE(texts, 12);

    // The two frames end together, and the two rules a little further, as drawn.
    const QList<QGroupBox*> frames = dialog.findChildren<QGroupBox*>();
    const QList<QFrame*> rules = ::rules(dialog);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(rules.size(), 2);
    const auto end = [](const QWidget* control) { return control->x() + control->width(); };
    QCOMPARE(end(frames[0]), end(frames[1]));
    QCOMPARE(end(rules[0]), end(rules[1]));
    QCOMPARE(rules[0]->x(), px(720));
    QCOMPARE(frames[0]->x(), px(840));
    QCOMPARE(end(rules[0]) - end(frames[0]), px(5400) - px(840 + 4455));
    // The zone list is as wide as the hint under it.
    const auto* zones = dialog.findChild<QWidget*>(QStringLiteral("cmbTimezone"));
    const auto* hint = dialog.findChild<QWidget*>(QStringLiteral("Label6"));
    QCOMPARE(end(zones), end(hint));
}

void TstTextFit::aboutBoxLinesUp_data() {
    addStyles();
}

void TstTextFit::aboutBoxLinesUp() {
    QFETCH(QString, style);
    const StyleInUse inUse(style);
    QWidget mainWindow;
    AboutBox box(&mainWindow);

    const QStringList faults = layoutFaults(box);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    const QList<QFrame*> rules = ::rules(box);
    QCOMPARE(rules.size(), 2);
    QCOMPARE(rules[0]->geometry().left(), rules[1]->geometry().left());
    QCOMPARE(rules[0]->geometry().right(), rules[1]->geometry().right());
    const int lower = std::max(rules[0]->y(), rules[1]->y());
    QVERIFY(box.findChild<QPushButton*>(QStringLiteral("cmdOk"))->y() > lower);
}

void TstTextFit::everyTextFitsInAWiderFace() {
    if (inWiderFace())
        QSKIP("already running in the wider face");
    for (const char* suffix : {".ttf", "-Bold.ttf"}) {
        if (!QFileInfo::exists(DejaVu + QLatin1String(suffix)))
            QSKIP("DejaVu Sans is not installed");
    }
    const QByteArray output =
        runInFaces({DejaVu + ".ttf", DejaVu + "-Bold.ttf"}, {}, QLatin1String(WiderFaceVariable));
    if (QTest::currentTestFailed())
        return;
    for (const char* ran :
         {"pickerListHoldsEveryNameInAColumn()", "pickerButtonsSpanTheList()",
          "settingsDialogLinesUp(Fusion)", "aboutBoxLinesUp(Fusion)", "aboutBoxTextsFit()"})
        QVERIFY2(output.contains(QByteArray("PASS   : TstTextFit::") + ran), output.constData());
}

namespace {

// Samples of a day through the real local-time source: every hour, and every
// minute digit in both places.
QList<TimeSample> dayIn(locale_t loc) {
    QList<TimeSample> day;
    for (int minute = 0; minute < 60; ++minute) {
        std::tm when{};
        when.tm_year = 124;
        when.tm_mday = 15;
        when.tm_wday = 1;
        when.tm_hour = minute % 24;
        when.tm_min = minute;
        when.tm_sec = 9;
        when.tm_zone = "CET";
        when.tm_gmtoff = 3600;
        day << formatLocalTime(when, loc);
    }
    return day;
}

// The first fault of one run of a day, with the locale's text; empty when
// every time was whole in its label and every label inside the window.
QString dayFault(const QString& locale, const QList<TimeSample>& day) {
    AppState state;
    MainWindow window;
    TimeSample now;
    ClockEngine engine{state, window, [&now] { return now; }};
    window.setCityText(1, QStringLiteral("London"));
    window.setCityText(2, QStringLiteral("Tokyo"));
    const QWidget* client = window.centralWidget();
    for (const TimeSample& sample : day) {
        now = sample;
        engine.RecomputeBoth();
        for (const char* name : {"lblTid1", "lblTid3", "lblTid2", "lblTid4"}) {
            const auto* label = window.findChild<QLabel*>(QLatin1String(name));
            QString fault = textOverflow(*label);
            if (fault.isEmpty() && !client->rect().contains(label->geometry()))
                fault = QStringLiteral("%1 leaves the window").arg(label->objectName());
            if (!fault.isEmpty())
                return QStringLiteral("%1, %2: %3").arg(locale, sample.text, fault);
        }
    }
    return {};
}

} // namespace

void TstTextFit::timesFitInEveryLocale_data() {
    QTest::addColumn<QStringList>("faces"); // none: the faces in sight
    if (qEnvironmentVariableIsSet(FaceSetVariable) || inWiderFace()) {
        QTest::newRow("faces in sight") << QStringList();
        return;
    }
    QTest::newRow("installed faces") << QStringList();
    QTest::newRow("Liberation Sans with IPA Gothic")
        << QStringList{Liberation + "-Regular.ttf", Liberation + "-Bold.ttf", IpaGothic};
    QTest::newRow("DejaVu Sans with Noto Sans CJK") << QStringList{
        DejaVu + ".ttf", DejaVu + "-Bold.ttf", NotoCjk + "-Regular.ttc", NotoCjk + "-Bold.ttc"};
    QTest::newRow("IPA Gothic alone") << QStringList{IpaGothic};
    QTest::newRow("Noto Sans CJK alone")
        << QStringList{NotoCjk + "-Regular.ttc", NotoCjk + "-Bold.ttc"};
}

// Under ja_JP a row once read "14時0" and half an "8": the minutes box was
// drawn for ":08". Each locale's day runs in a window of its own, as a user
// of that locale starts one.
void TstTextFit::timesFitInEveryLocale() {
    QFETCH(QStringList, faces);
    if (!faces.isEmpty()) {
        const QByteArray output = runInFaces(faces, {QStringLiteral("timesFitInEveryLocale")},
                                             QLatin1String(FaceSetVariable));
        if (!QTest::currentTestFailed())
            QVERIFY2(output.contains("PASS   : TstTextFit::timesFitInEveryLocale(faces in sight)"),
                     output.constData());
        return;
    }
    const QStringList locales = installedLocales();
    if (std::all_of(locales.cbegin(), locales.cend(), isBuiltInLocale))
        QSKIP("no locale beyond C and POSIX is installed (Debian: install locales-all)");
    QStringList faults;
    for (const QString& name : locales) {
        const LocaleHandle loc = openLocale(name);
        if (!loc)
            continue;
        const QString fault = dayFault(name, dayIn(loc.get()));
        if (!fault.isEmpty())
            faults << fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 locales cut a time: %3")
                                              .arg(faults.size())
                                              .arg(locales.size())
                                              .arg(faults.mid(0, 20).join(u'\n'))));
}

void TstTextFit::timeColumnsWidenJustEnough_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("fits"); // in the boxes as drawn
    QTest::newRow("24-hour, colon") << "14:05:09" << true;
    QTest::newRow("24-hour, full stop") << "14.05.09" << true;
    QTest::newRow("12-hour") << " 2:05:09 PM" << true;
    QTest::newRow("Japanese unit words") << "14時05分09秒" << false;
    QTest::newRow("Korean unit words") << "14시 05분 09초" << false;
}

// Where the times fit, every label keeps its drawn place; where they do not,
// only the minutes column widens, as far as its widest minute needs, and the
// window with it.
void TstTextFit::timeColumnsWidenJustEnough() {
    QFETCH(QString, time);
    QFETCH(bool, fits);
    AppState state;
    MainWindow window;
    ClockEngine engine{state, window, [time] { return TimeSample{time}; }};
    const auto label = [&window](const char* name) {
        return window.findChild<QLabel*>(QLatin1String(name));
    };
    const QRect hour = label("lblTid1")->geometry();
    const QRect minutes = label("lblTid3")->geometry();
    const int client = window.centralWidget()->width();
    window.setCityText(1, QStringLiteral("London"));
    window.setCityText(2, QStringLiteral("Tokyo"));
    engine.RecomputeBoth();
    window.layout()->activate();

    const QString separator = label("lblTid3")->text().left(1);
    int widest = 0;
    for (int minute = 0; minute < 60; ++minute)
        widest = std::max(widest, lineWidth(label("lblTid3")->font(),
                                            separator + QString::asprintf("%02d", minute)));
    QCOMPARE(label("lblTid1")->geometry(), hour);
    QCOMPARE(label("lblTid3")->geometry().topLeft(), minutes.topLeft());
    QCOMPARE(label("lblTid3")->width(), fits ? minutes.width() : widest);
    QCOMPARE(label("lblTid4")->x(), label("lblTid3")->x());
    QCOMPARE(label("lblTid4")->width(), label("lblTid3")->width());
    QCOMPARE(window.centralWidget()->width(), client + label("lblTid3")->width() - minutes.width());
    QCOMPARE(window.width(), window.centralWidget()->width());
}

void TstTextFit::windowMadeForItsTimesKeepsItsSize_data() {
    timeColumnsWidenJustEnough_data();
}

// A window made for its locale's times already has the size the rows keep,
// and is placed at it: the times written later move nothing.
void TstTextFit::windowMadeForItsTimesKeepsItsSize() {
    QFETCH(QString, time);
    AppState state;
    const TimeSample sample{time};
    MainWindow window(rowTimesAt(sample));
    ClockEngine engine{state, window, [sample] { return sample; }};
    const QRect placed = window.geometry();
    const auto labels = window.centralWidget()->findChildren<QLabel*>();
    QList<QRect> drawn;
    for (const QLabel* label : labels)
        drawn << label->geometry();
    window.setCityText(1, QStringLiteral("London"));
    window.setCityText(2, QStringLiteral("Tokyo"));
    engine.RecomputeBoth();
    window.layout()->activate();
    QCOMPARE(window.geometry(), placed);
    for (qsizetype i = 0; i < labels.size(); ++i)
        QCOMPARE(labels.at(i)->geometry(), drawn.at(i));
}

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
