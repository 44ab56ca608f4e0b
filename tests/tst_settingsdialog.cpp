// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "engine/clockengine.h"
#include "engine/slotdisplay.h"
#include "settings/settingsfile.h"
#include "tests/fixtures.h"
#include "tests/focuscontrast.h"
#include "tests/recordingdisplay.h"
#include "ui/settingsdialog.h"
#include "ui/twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QtTest>

#include "layoutfaults.h"
#include "tests/scaledruns.h"
#include "textoverflow.h"

#include <array>
#include <functional>

namespace {

const QString IniName = QString::fromLatin1(SettingsFileName);

// A start-up file whose default cities differ from the ones the rows show later,
// and whose clock line is carried along as "24h".
const QByteArray StartupFile = fileWith("Zone=1", "Tokyo", "Cairo", "24");

// One run of Zonari around the dialog: its own working directory holding the
// given settings file, read as start-up reads it, the rows showing the default
// cities, and no hour computed yet.
struct Session {
    explicit Session(const QByteArray& file = DefaultFile) {
        put(file);
        ReadSettings(state);
        display.setCities(state.defaultCity1, state.defaultCity2);
        display.rows[0].hour = display.rows[1].hour = QStringLiteral("-");
    }

    CaseFolder folder;
    AppState state;
    RecordingDisplay display;
    ClockEngine engine{state, display, fixedTime};
};

QComboBox* zoneList(const SettingsDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("cmbTimezone"));
}

QPushButton* okButton(const SettingsDialog& dialog) {
    return dialog.findChild<QPushButton*>(QStringLiteral("frmOk"));
}

QStringList items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// Shows the dialog as its opener does and waits until it has the keyboard.
bool open(SettingsDialog& dialog) {
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog);
}

void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

// The user's way through the list with the keyboard alone: from OK into the
// list, to the top, down to the row, back to OK, and Enter.
void chooseByKeyboardAndOk(int row) {
    press(Qt::Key_Tab);
    press(Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Tab);
    press(Qt::Key_Enter);
}

void chooseByMouseAndOk(SettingsDialog& dialog, int row) {
    QComboBox* list = zoneList(dialog);
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* popup = list->view();
    const QModelIndex item = popup->model()->index(row, 0);
    // The pointer comes over the item before the click, as a hand on the mouse does.
    QTest::mouseMove(popup->viewport(), popup->visualRect(item).center());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(item).center());
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
}

// Answers the message box the dialog opens over itself, once it is up, and
// notes what it said and what had been done by then.
struct MessageWatch {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int zoneCodeThen = 99;
    QString hourThen;
    int pathLineWidth = 0; // the line naming the file, as drawn
    int textWidth = 0;     // the width the box gives its text
    bool answered = false;

    void arm(SettingsDialog& dialog, const AppState& state, const RecordingDisplay& display) {
        QTimer::singleShot(0, &dialog, [this, &dialog, &state, &display] {
            auto* box = dialog.findChild<QMessageBox*>();
            if (!box || !box->isVisible()) {
                arm(dialog, state, display);
                return;
            }
            text = box->text();
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            pathLineWidth = label->fontMetrics().horizontalAdvance(text.section(u'\n', 2, 2));
            textWidth = label->contentsRect().width();
            icon = box->icon();
            zoneCodeThen = state.zoneCode;
            hourThen = display.rows[0].hour;
            answered = true;
            box->button(QMessageBox::Ok)->click();
        });
    }
};

struct ZoneRow {
    const char* label;
    int code;
    const char* zoneLine;
    // Stockholm (reference hour + 0) and London (- 1) at 14:05:09 local time.
    const char* stockholmHour;
    const char* londonHour;
};

constexpr std::array<ZoneRow, 9> ZoneRows{{
    {"GMT +9", -9, "Zone=-9", "00", "23"},
    {"Pacific Time (GMT -8.00)", -8, "Zone=-8", "23", "22"},
    {"Mountain Time (GMT -7.00)", -7, "Zone=-7", "22", "21"},
    {"Central Time (GMT -6.00)", -6, "Zone=-6", "21", "20"},
    {"Eastern Time (GMT -5.00)", -5, "Zone=-5", "20", "19"},
    {"Atlantic Time (GMT -4.00)", -4, "Zone=-4", "19", "18"},
    {"Greenwich Mean Time", 0, "Zone=0", "15", "14"},
    {"Central European Time (GMT +1.00)", 1, "Zone=1", "14", "13"},
    {"Eastern European Time (GMT +2.00)", 2, "Zone=2", "13", "12"},
}};

QStringList expectedLabels() {
    QStringList labels;
    for (const ZoneRow& row : ZoneRows)
        labels << QLatin1String(row.label);
    return labels;
}

} // namespace

class TstSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    void isTheSettingsWindow();
    void controlsStandWhereDrawn_data();
    void controlsStandWhereDrawn();
    void framesAndRulesLineUp_data();
    void framesAndRulesLineUp();
    void everyTextFitsItsBox();
    void everyTextFitsItsBoxAtDoubleScale();

    void openingSelectsTheZoneInEffect_data();
    void openingSelectsTheZoneInEffect();
    void unknownZoneLineOpensOnGreenwichAndOkWritesZone0();

    void okAppliesWritesAndRecomputes_data();
    void okAppliesWritesAndRecomputes();
    void okWithoutChangeStillRewritesAndRecomputes();

    void closeControlDiscardsWithoutEffect();
    void reopeningAfterOkKeepsListAndPlace();
    void escapeDoesNothing();
    void tabOrderStartsAtOk();
    void focusIsMarked_data();
    void focusIsMarked();
    void enterPressesOkOnlyWhileItHasFocus();
    void okHasTheFocusAfterALateActivation();
    void markIsOnOkBeforeTheDialogIsActive();
    void markIsWholeAtEveryScale_data();
    void markIsWholeAtEveryScale();

    void failedSaveStillAppliesAndSaysWhy();
    void longPathIsNamedByItsLastPart_data();
    void longPathIsNamedByItsLastPart();
    void unwritableFileIsReportedWithTheSystemsReason();
};

void TstSettingsDialog::isTheSettingsWindow() {
    const StyleInUse drawnStyle(QStringLiteral("Windows"));
    Session session;
    QWidget mainWindow;
    SettingsDialog dialog(session.state, session.engine, &mainWindow);

    QCOMPARE(dialog.objectName(), QStringLiteral("frmSettings"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    // A dialog owned by the main window: no taskbar entry of its own.
    QVERIFY(dialog.isWindow());
    QCOMPARE(dialog.parentWidget(), &mainWindow);
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.height(), px(3375));
    QVERIFY(dialog.width() >= px(6135));

    const auto* image = dialog.findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(image);
    QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));

    const auto* version = dialog.findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(version);
    QVERIFY2(version->text().contains(QLatin1String("1.11")), qPrintable(version->text()));

    const QComboBox* list = zoneList(dialog);
    QVERIFY(list);
    QVERIFY(!list->isEditable());
    QCOMPARE(items(*list), expectedLabels());

    const QPushButton* ok = okButton(dialog);
    QVERIFY(ok);
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 1);

    // Created in the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(dialog.pos(),
             screen.topLeft() + centredPosition(screen.size(), dialog.frameGeometry().size()));
}

void TstSettingsDialog::controlsStandWhereDrawn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("drawn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("pointSize");
    // Only a control whose text could not be whole at its drawn width may be wider.
    QTest::addColumn<bool>("mayWiden");

    const QString dialog = QStringLiteral("frmSettings");
    const QString zone = QStringLiteral("frmTimezone");
    const QString cities = QStringLiteral("frmDefaultCities");
    QTest::newRow("Image1") << "Image1" << dialog << twipsRect(120, 120, 480, 480) << QString()
                            << 8.25 << false;
    QTest::newRow("Label1") << "Label1" << dialog << twipsRect(720, 120, 1095, 375) << "Zonari"
                            << 13.5 << true;
    QTest::newRow("Label2") << "Label2" << dialog << twipsRect(720, 480, 2535, 255)
                            << "Version 1.11" << 9.75 << true;
    QTest::newRow("Line1") << "Line1" << dialog << QRect(px(720), px(840), px(5400) - px(720), 2)
                           << QString() << 8.25 << true;
    QTest::newRow("frmTimezone") << "frmTimezone" << dialog << twipsRect(840, 960, 4455, 855)
                                 << "Timezone" << 8.25 << true;
    QTest::newRow("cmbTimezone") << "cmbTimezone" << zone << twipsRect(120, 240, 4215, 315)
                                 << QString() << 8.25 << true;
    QTest::newRow("Label6") << "Label6" << zone << twipsRect(120, 600, 4215, 255)
                            << "Don't know your timezone? See zonari.hlp for information." << 8.25
                            << true;
    QTest::newRow("frmDefaultCities")
        << "frmDefaultCities" << dialog << twipsRect(840, 1920, 4455, 735) << "Default cities"
        << 8.25 << true;
    QTest::newRow("Label4") << "Label4" << cities << twipsRect(120, 240, 4215, 495)
                            << "Read the chapter 'Using Zonari' in the Zonari help file for "
                               "information on how to change the default cities."
                            << 8.25 << true;
    QTest::newRow("Line2") << "Line2" << dialog << QRect(px(720), px(2760), px(5400) - px(720), 2)
                           << QString() << 8.25 << true;
    QTest::newRow("Label3") << "Label3" << dialog << twipsRect(720, 2880, 2295, 255)
                            << "More information in 'zonari.hlp'." << 8.25 << true;
    QTest::newRow("frmOk") << "frmOk" << dialog << twipsRect(3600, 2880, 1815, 375) << "&OK" << 8.25
                           << false;
}

void TstSettingsDialog::controlsStandWhereDrawn() {
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, drawn);
    QFETCH(QString, text);
    QFETCH(qreal, pointSize);
    QFETCH(bool, mayWiden);

    // The style the drawing was made for sets a frame's title on its top line;
    // in it, every control stands where drawn.
    const StyleInUse drawnStyle(QStringLiteral("Windows"));
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    const auto* control = dialog.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->pos(), drawn.topLeft());
    QCOMPARE(control->height(), drawn.height());
    if (mayWiden)
        QVERIFY2(control->width() >= drawn.width(), qPrintable(QString::number(control->width())));
    else
        QCOMPARE(control->width(), drawn.width());

    QCOMPARE(control->font().pointSizeF(), pointSize);
    QVERIFY(control->font().bold());
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        if (!text.isEmpty())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->wordWrap(), name == QLatin1String("Label4"));
        // Its whole text shows, and a text that fits where it was drawn keeps
        // the drawn box.
        const QString fault = textOverflow(*label);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        if (!label->wordWrap() && !text.isEmpty() && label->width() > drawn.width())
            QVERIFY2(lineWidth(label->font(), text) > drawn.width(), qPrintable(text));
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        QCOMPARE(frame->title(), text);
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        QCOMPARE(button->text(), text);
    if (const auto* line = qobject_cast<const QFrame*>(control);
        line && name.startsWith(QLatin1String("Line")))
        QCOMPARE(line->frameShape(), QFrame::HLine);

    // Whatever grew still lies inside the dialog.
    QVERIFY(control->mapTo(&dialog, control->rect().bottomRight()).x() < dialog.width());
}

void TstSettingsDialog::framesAndRulesLineUp_data() {
    QTest::addColumn<QString>("style");
    // Windows sets a frame's title on its top line, as drawn; Fusion above it.
    QTest::newRow("Windows") << QStringLiteral("Windows");
    QTest::newRow("Fusion") << QStringLiteral("Fusion");
}

// However far its texts widened it, the dialog reads as drawn: nothing over
// anything else or out of its frame, both frames ending together and both
// rules a little further, the zone list with the hint under it, all of it
// inside the dialog.
void TstSettingsDialog::framesAndRulesLineUp() {
    QFETCH(QString, style);
    const StyleInUse inUse(style);
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);

    const QStringList faults = layoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    const auto right = [&dialog](const char* name) {
        const auto* control = dialog.findChild<QWidget*>(QLatin1String(name));
        return control ? control->mapTo(&dialog, QPoint(control->width(), 0)).x() : -1;
    };
    QCOMPARE(right("frmTimezone"), right("frmDefaultCities"));
    QCOMPARE(right("Line1"), right("Line2"));
    QCOMPARE(right("Line1") - right("frmTimezone"), px(5400) - px(840 + 4455));
    // The zone list and the hint under it, both drawn alike, end together.
    QCOMPARE(right("cmbTimezone"), right("Label6"));
    QVERIFY(right("Line2") < dialog.width());
}

void TstSettingsDialog::everyTextFitsItsBox() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    int checked = 0;
    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
        const bool hasText =
            qobject_cast<const QLabel*>(control) || qobject_cast<const QPushButton*>(control) ||
            qobject_cast<const QGroupBox*>(control) || qobject_cast<const QComboBox*>(control);
        if (!hasText || control->objectName().isEmpty())
            continue;
        const QString fault = textOverflow(*control);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        ++checked;
    }
    // Image1, Label1 to Label4, Label6, both frames, the list and OK.
    QCOMPARE(checked, 10);
}

void TstSettingsDialog::everyTextFitsItsBoxAtDoubleScale() {
    // The scale factor is read once, when the application starts, so the check
    // runs again in a process of its own.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QSKIP("already running at double scale");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("everyTextFitsItsBox")});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    QVERIFY2(output.contains("PASS   : TstSettingsDialog::everyTextFitsItsBox()"),
             output.constData());
}

void TstSettingsDialog::openingSelectsTheZoneInEffect_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    for (const ZoneRow& row : ZoneRows)
        QTest::newRow(row.zoneLine) << row.code << QString::fromLatin1(row.label);
}

void TstSettingsDialog::openingSelectsTheZoneInEffect() {
    QFETCH(int, code);
    QFETCH(QString, label);

    Session session;
    session.state.zoneCode = code;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));
    QCOMPARE(zoneList(dialog)->currentText(), label);
}

void TstSettingsDialog::unknownZoneLineOpensOnGreenwichAndOkWritesZone0() {
    Session session(fileWith("Zone=3", "London", "New York City"));
    QCOMPARE(session.state.zoneLine, QStringLiteral("Zone=3"));
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));
    QCOMPARE(zoneList(dialog)->currentText(), QStringLiteral("Greenwich Mean Time"));

    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    QCOMPARE(session.state.zoneLine, QStringLiteral("Zone=0"));
    QCOMPARE(settingsFileBytes(), fileWith("Zone=0", "London", "New York City", "12h", " "));
}

void TstSettingsDialog::okAppliesWritesAndRecomputes_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("zoneLine");
    QTest::addColumn<QString>("stockholmHour");
    QTest::addColumn<QString>("londonHour");
    for (bool byMouse : {false, true}) {
        for (int row = 0; row < int(ZoneRows.size()); ++row) {
            const ZoneRow& zone = ZoneRows[row];
            QTest::addRow("%s: %s", byMouse ? "mouse" : "keyboard", zone.label)
                << row << byMouse << zone.code << QString::fromLatin1(zone.zoneLine)
                << QString::fromLatin1(zone.stockholmHour) << QString::fromLatin1(zone.londonHour);
        }
    }
}

void TstSettingsDialog::okAppliesWritesAndRecomputes() {
    QFETCH(int, row);
    QFETCH(bool, byMouse);
    QFETCH(int, code);
    QFETCH(QString, zoneLine);
    QFETCH(QString, stockholmHour);
    QFETCH(QString, londonHour);

    Session session(StartupFile);
    // The user has since picked other cities for both rows.
    session.display.setCities(QStringLiteral("Stockholm"), QStringLiteral("London"));
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    if (byMouse)
        chooseByMouseAndOk(dialog, row);
    else
        chooseByKeyboardAndOk(row);

    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.discarded());
    QCOMPARE(zoneList(dialog)->currentText(), QLatin1String(ZoneRows[row].label));
    QCOMPARE(session.state.zoneCode, code);
    QCOMPARE(session.state.zoneLine, zoneLine);
    QCOMPARE(settingsFileBytes(), fileWith(qPrintable(zoneLine), "Tokyo", "Cairo", "24h", " "));
    QCOMPARE(session.display.rows[0].hour, stockholmHour);
    QCOMPARE(session.display.rows[1].hour, londonHour);
    QCOMPARE(session.display.rows[0].minutes, QStringLiteral(":05"));
    QCOMPARE(session.display.rows[1].minutes, QStringLiteral(":05"));
    QCOMPARE(session.display.rows[0].city, QStringLiteral("Stockholm"));
    QCOMPARE(session.display.rows[1].city, QStringLiteral("London"));
    QCOMPARE(session.state.cycleState, 0);
}

void TstSettingsDialog::okWithoutChangeStillRewritesAndRecomputes() {
    Session session;
    QCOMPARE(settingsFileBytes(), DefaultFile);
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    press(Qt::Key_Space);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(session.state.zoneCode, 0);
    QCOMPARE(session.state.zoneLine, QStringLiteral("Zone=0"));
    // Only the fourth line tells the rewritten file from the default one.
    QCOMPARE(settingsFileBytes(), fileWith("Zone=0", "London", "New York City", "12h", " "));
    QCOMPARE(session.display.rows[0].hour, QStringLiteral("14"));
    QCOMPARE(session.display.rows[1].hour, QStringLiteral("9"));
}

void TstSettingsDialog::closeControlDiscardsWithoutEffect() {
    Session session(StartupFile);
    const AppState before = session.state;
    auto dialog = std::make_unique<SettingsDialog>(session.state, session.engine, nullptr);
    QVERIFY(open(*dialog));
    press(Qt::Key_Tab);
    press(Qt::Key_Up);
    QCOMPARE(zoneList(*dialog)->currentText(), QStringLiteral("Greenwich Mean Time"));

    QVERIFY(dialog->close());

    QVERIFY(dialog->discarded());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(session.state.zoneCode, before.zoneCode);
    QCOMPARE(session.state.zoneLine, before.zoneLine);
    QCOMPARE(settingsFileBytes(), StartupFile);
    QVERIFY(session.display.writes.isEmpty());

    // The opener replaces a discarded dialog by a new one.
    dialog = std::make_unique<SettingsDialog>(session.state, session.engine, nullptr);
    QVERIFY(open(*dialog));
    QCOMPARE(zoneList(*dialog)->currentText(), QStringLiteral("Central European Time (GMT +1.00)"));
}

void TstSettingsDialog::reopeningAfterOkKeepsListAndPlace() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));
    const QPoint moved = dialog.pos() + QPoint(37, -21);
    dialog.move(moved);
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());

    // Only the selection is set anew at the next opening.
    session.state.zoneCode = -5;
    QVERIFY(open(dialog));
    QCOMPARE(dialog.pos(), moved);
    QCOMPARE(items(*zoneList(dialog)), expectedLabels());
    QCOMPARE(zoneList(dialog)->currentText(), QStringLiteral("Eastern Time (GMT -5.00)"));
    QCOMPARE(QApplication::focusWidget(), okButton(dialog));
}

void TstSettingsDialog::escapeDoesNothing() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    press(Qt::Key_Escape); // on OK
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    press(Qt::Key_Escape); // in the list

    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.discarded());
    QCOMPARE(session.state.zoneCode, 0);
    QCOMPARE(settingsFileBytes(), DefaultFile);
    QVERIFY(session.display.writes.isEmpty());
}

void TstSettingsDialog::tabOrderStartsAtOk() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    QCOMPARE(QApplication::focusWidget(), okButton(dialog));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), zoneList(dialog));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), okButton(dialog));
}

void TstSettingsDialog::focusIsMarked_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("tabbed");
    const std::pair<const char*, QPalette> palettes[] = {{"light", lightPalette()},
                                                         {"qt6ct darker", darkerPalette()}};
    for (const auto& [name, palette] : palettes) {
        QTest::addRow("%s: OK as the dialog opens", name) << palette << false;
        QTest::addRow("%s: the zone list", name) << palette << true;
    }
}

// The dialog opens on OK, where Space saves at once: the mark shows it from
// the start, in light and dark palettes alike, and follows the focus.
void TstSettingsDialog::focusIsMarked() {
    QFETCH(QPalette, palette);
    QFETCH(bool, tabbed);
    const PaletteInUse inUse(palette);

    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));
    if (tabbed)
        press(Qt::Key_Tab);
    QWidget* focused = tabbed ? static_cast<QWidget*>(zoneList(dialog)) : okButton(dialog);
    QCOMPARE(QApplication::focusWidget(), focused);
    const QString fault = ringFault(dialog, *focused, 2);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstSettingsDialog::enterPressesOkOnlyWhileItHasFocus() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(session.state.zoneCode, 0);
    QCOMPARE(settingsFileBytes(), DefaultFile);

    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(session.state.zoneCode, 1);
}

// A window manager may hand the dialog the focus only after Enter on OK has
// hidden it again (quick F5, Enter cycles); Qt then moves the hidden dialog's
// focus on from OK to the zone list. The next opening still starts on OK.
void TstSettingsDialog::okHasTheFocusAfterALateActivation() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));
    press(Qt::Key_Return);
    QVERIFY(!dialog.isVisible());

    // The late activation, while hidden, as the window system's word of it
    // reaches Qt. Qt 6.5 deprecated the call for programs, not for this.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(&dialog);
    QT_WARNING_POP

    QVERIFY(open(dialog));
    QCOMPARE(QApplication::focusWidget(), okButton(dialog));
    press(Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
}

// Closed with the focus in the zone list, the dialog reopens on OK, and the
// mark is there from the first frame, before any window manager has made the
// dialog active (one may take its time, or not do it at all).
void TstSettingsDialog::markIsOnOkBeforeTheDialogIsActive() {
    Session session;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), zoneList(dialog));
    dialog.close();
    QVERIFY(!dialog.isVisible());

    dialog.show();
    QCOMPARE(dialog.focusWidget(), okButton(dialog));
    const QString fault = ringFault(dialog, *okButton(dialog), 2);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstSettingsDialog::markIsWholeAtEveryScale_data() {
    addScaleAndLocaleRows();
}

// At every scale a desktop offers, under every script, the mark stands on
// whole pixels all round, though the controls then land on half ones.
void TstSettingsDialog::markIsWholeAtEveryScale() {
    runAtScaleAndLocale(
        {QStringLiteral("focusIsMarked"), QStringLiteral("markIsOnOkBeforeTheDialogIsActive")});
}

void TstSettingsDialog::failedSaveStillAppliesAndSaysWhy() {
    Session session;
    int saves = 0;
    const auto failingSave = [&saves](const AppState&) {
        ++saves;
        return SaveResult{false, QStringLiteral("Permission denied"),
                          QDir::current().absoluteFilePath(QStringLiteral("ZONARI.INI"))};
    };
    MessageWatch watch;
    SettingsDialog dialog(session.state, session.engine, nullptr, failingSave);
    QVERIFY(open(dialog));
    press(Qt::Key_Tab);
    press(Qt::Key_End);
    press(Qt::Key_Tab);

    watch.arm(dialog, session.state, session.display);
    press(Qt::Key_Space);

    QCOMPARE(saves, 1);
    QVERIFY(watch.answered);
    QCOMPARE(watch.icon, QMessageBox::Warning);
    QVERIFY2(watch.text.contains(QLatin1String("could not be saved")), qPrintable(watch.text));
    // The path may be named by its end on a narrow screen, but always with
    // the folder it is in.
    const QString folder = QDir(session.folder.path()).dirName();
    QVERIFY2(watch.text.contains(u'/' + folder + QLatin1String("/ZONARI.INI")),
             qPrintable(watch.text));
    QVERIFY2(watch.text.contains(QLatin1String("Permission denied")), qPrintable(watch.text));
    // The zone was in force, and both rows on it, while the message was up.
    QCOMPARE(watch.zoneCodeThen, 2);
    QCOMPARE(watch.hourThen, QStringLiteral("12"));

    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.discarded());
    QCOMPARE(session.state.zoneCode, 2);
    QCOMPARE(session.state.zoneLine, QStringLiteral("Zone=2"));
    QCOMPARE(settingsFileBytes(), DefaultFile);
}

// A path has no place to wrap: a long one is named by its last part, and
// the box stays as wide as for a short one.
void TstSettingsDialog::longPathIsNamedByItsLastPart_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("short") << QStringLiteral("/home/kim");
    QTest::newRow("3,000 bytes") << QStringLiteral("/p").repeated(1500);
}

void TstSettingsDialog::longPathIsNamedByItsLastPart() {
    QFETCH(QString, folder);
    Session session;
    const QString file = folder + QStringLiteral("/last/ZONARI.INI");
    const auto failingSave = [&file](const AppState&) {
        return SaveResult{false, QStringLiteral("Permission denied"), file};
    };
    MessageWatch watch;
    SettingsDialog dialog(session.state, session.engine, nullptr, failingSave);
    QVERIFY(open(dialog));
    watch.arm(dialog, session.state, session.display);
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    QVERIFY(watch.answered);
    const QString shown = watch.text.section(u'\n', 2, 2);
    QVERIFY2(shown.endsWith(u"/last/ZONARI.INI"), qPrintable(shown));
    QVERIFY2(watch.pathLineWidth <= watch.textWidth,
             qPrintable(QStringLiteral("%1 px of path in %2 px")
                            .arg(watch.pathLineWidth)
                            .arg(watch.textWidth)));
    if (file.size() < 100)
        QCOMPARE(shown, QStringLiteral("File: ") + file);
    else
        QVERIFY2(shown.startsWith(u"File: \u2026"), qPrintable(shown));
}

void TstSettingsDialog::unwritableFileIsReportedWithTheSystemsReason() {
    Session session;
    // Even the superuser cannot write a file where a folder of its name stands.
    QVERIFY(QFile::remove(IniName));
    QVERIFY(QDir().mkdir(IniName));
    MessageWatch watch;
    SettingsDialog dialog(session.state, session.engine, nullptr);
    QVERIFY(open(dialog));

    watch.arm(dialog, session.state, session.display);
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);

    QVERIFY(watch.answered);
    const qsizetype reason = watch.text.indexOf(QLatin1String("Reason: "));
    QVERIFY2(reason >= 0, qPrintable(watch.text));
    QVERIFY2(!watch.text.mid(reason + 8).section(QLatin1Char('\n'), 0, 0).trimmed().isEmpty(),
             qPrintable(watch.text));
    QVERIFY(QFileInfo(IniName).isDir());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(session.display.rows[0].hour, QStringLiteral("14"));
}

QTEST_MAIN(TstSettingsDialog)
#include "tst_settingsdialog.moc"
