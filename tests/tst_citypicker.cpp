// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "engine/citytable.h"
#include "engine/clockengine.h"
#include "tests/fixtures.h"
#include "tests/focuscontrast.h"
#include "tests/recordingdisplay.h"
#include "tests/scaledruns.h"
#include "ui/citypicker.h"
#include "ui/pickerlist.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace {

// The six region flags as one line of digits, in catalogue order.
QString flags(const AppState& state) {
    // Digits follow the array's order, so the result reads by position: "010000" after going to
    // Asia, "000100" after Europe and "111111" after "** ALL **".
    QString digits;
    for (const int flag : state.regionFlags)
        digits += QString::number(flag);
    return digits;
}

// Counts the Enter keys that reach a widget: a dialog hands them to its default button.
class EnterSpy : public QObject {
public:
    // Counts key presses, not releases, so one keystroke adds one.
    int enters = 0;
    // Returning false lets the event go on to the watched object, so counting changes nothing in
    // how it behaves. Installed on the dialog, the spy sees key events addressed to the dialog
    // itself, among them those a focused child ignored and Qt passed up to its parent.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Qt has two codes: Key_Return for the main key and Key_Enter for the keypad's. The
            // tests send both, so both must count.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ++enters;
        }
        return false;
    }
};

// The full first page in list order: "** ALL **" on top, then the six regions by name, seven items
// in all.
const QStringList RegionsPage{
    "** ALL **", "Africa",        "Asia",         "Australia and the Pacific",
    "Europe",    "North America", "South America"};

// The fifteen cities expected on Asia's page, in the order shown. Both the order and the count are
// relied on: Up from Osaka, for instance, must land on Manila.
const QStringList AsiaSorted{"Bangkok",   "Beijing",   "Hanoi",  "Hongkong", "Jakarta",
                             "Jerusalem", "Manila",    "Osaka",  "Sapporo",  "Seoul",
                             "Shanghai",  "Singapore", "Taipei", "Tel Aviv", "Tokyo"};

// One run of the program as the picker sees it: the state, the engine (at
// 14:05:09 with zone code 1, the text's hour is the reference hour: Oslo shows
// 14, Tokyo 22), the main window's rows, and the picker opened and discarded as the main window
// opens and discards it.
class Session {
public:
    // The engine is built from the state and the display, and the picker from the state and the
    // engine, so the order of these members matters: each is constructed after what it is given
    // and destroyed before it.
    AppState state;
    RecordingDisplay display;
    ClockEngine engine{state, display, fixedTime};
    std::unique_ptr<CityPicker> picker;
    QRect createdFrame; // where the latest picker stood when it was made

    Session() {
        state.zoneCode = 1;
        // Slot 1 is rows[0] and slot 2 is rows[1]. The two cities differ, so a test can tell the
        // row that was written from the one that must keep its city.
        display.rows = {RecordedRow{"14", ":05", "London", "Change London"},
                        RecordedRow{"8", ":05", "New York City", "Change New York City"}};
    }
    // Tests that use open() often end with the picker still shown, and a failed check returns from
    // the test at once. Hiding it here takes it off the screen while the state, engine and display
    // still exist.
    ~Session() {
        if (picker)
            picker->hide();
    }

    // The opener's part: a discarded picker is replaced by a new one, then the
    // row is named and the picker shown.
    CityPicker& prepare(int slot) {
        // A picker that is hidden but not discarded passes this check and is used again, which is
        // how its page and selection carry over to the next opening. Resetting first also destroys
        // the old dialog before its successor is built.
        if (picker && picker->discarded())
            picker.reset();
        if (!picker) {
            picker = std::make_unique<CityPicker>(state, engine);
            // Taken before the picker is shown, so tests can check the position given at creation
            // apart from the one it has once visible.
            createdFrame = picker->frameGeometry();
        }
        // Set before showing, as the picker holds to the row named at its opening: changes made to
        // targetSlot while it is open must not redirect the choice.
        state.targetSlot = slot;
        return *picker;
    }

    // Shown without a modal loop, for the checks that need no waiting opener.
    CityPicker& open(int slot) {
        // show() returns at once, so the wait in activate() is needed before a test may rely on
        // the keyboard focus.
        prepare(slot).show();
        activate();
        return *picker;
    }

    // Shown modally as the main window shows it; drive runs inside the modal
    // loop. A picker that drive leaves open is put away so the test goes on.
    bool leftOpen = false;
    // Returns what the dialog's own exec() returned. As Rejected may come either from the close
    // control or from the fallback below, callers check leftOpen as well as the result.
    int exec(int slot, const std::function<void()>& drive) {
        prepare(slot);
        leftOpen = false;
        // The zero timer fires once the modal loop started by picker->exec() runs. With the picker
        // as its context object, the call is dropped if the picker is destroyed first. The lambda
        // holds its own copy of drive.
        QTimer::singleShot(0, picker.get(), [this, drive] {
            activate();
            drive();
            // A failed check inside drive returns from drive alone, not from the test. Without
            // this step the picker would stay open and the modal loop would wait for input that
            // never comes.
            if (picker->isVisible()) {
                leftOpen = true;
                picker->done(QDialog::Rejected);
            }
        });
        return picker->exec();
    }

    // Processes events until the window is active or the wait times out. Without an active window
    // QApplication::focusWidget() can be null, and the focus checks would fail for a reason that
    // has nothing to do with the picker.
    void activate() {
        picker->activateWindow();
        // qFail records the failure but does not leave the calling test, which runs on from here.
        if (!QTest::qWaitForWindowActive(picker.get()))
            QTest::qFail("picker never became active", __FILE__, __LINE__);
    }

    // Finds a control by both object name and type, so a control of another class counts as
    // absent. Asking for QWidget matches any control by name alone. A missing one ends the whole
    // program, which spares the callers a null check.
    template <typename T> T* child(const char* name) const {
        T* widget = picker->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QListWidget* list() const { return child<QListWidget>("lstBox"); }
    // Three kinds of text occur: empty after an opening or "&<<", a single blank after "&>>", and
    // a name followed by " selected" after a choice. Tests tell the empty text from the blank.
    QString selectedLabel() const { return child<QLabel>("lblSelected")->text(); }

    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // The placeholder "(none)" is no item's text on the pages tested, so it cannot be mistaken for
    // a selection. The first entry is enough, as the list offers a single choice.
    QString selectedItem() const {
        const QList<QListWidgetItem*> selected = list()->selectedItems();
        return selected.isEmpty() ? QStringLiteral("(none)") : selected.first()->text();
    }
    // The enabled buttons, in tab order.
    QStringList enabledButtons() const {
        QStringList names;
        // The order written here is the order of the result, and expected lists in the tests must
        // follow it. It differs from the order on screen, where "&Cancel" stands left of "&>>".
        for (const char* name : {"cmdPreviousPage", "cmdOK", "cmdNextPage", "cmdCancel"}) {
            if (button(name)->isEnabled())
                names << QLatin1String(name);
        }
        return names;
    }
    QString focusName() const {
        // Null when no widget of the application has the keyboard focus, so that case gets a
        // readable name instead of a crash.
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    QPoint itemCentre(const QString& text) const {
        const QList<QListWidgetItem*> found = list()->findItems(text, Qt::MatchExactly);
        if (found.size() != 1)
            qFatal("no single item %s", qPrintable(text));
        list()->scrollToItem(found.first());
        return list()->visualItemRect(found.first()).center();
    }
    void clickItem(const QString& text) const {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(text));
    }
    void doubleClickItem(const QString& text) const {
        const QPoint at = itemCentre(text);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    // A place in the list beside every item: its lower right corner.
    QPoint emptySpot() const {
        const QPoint corner(list()->viewport()->width() - 3, list()->viewport()->height() - 3);
        if (list()->indexAt(corner).isValid())
            qFatal("the list's corner holds an item");
        return corner;
    }
    void doubleClickEmptySpot() const {
        const QPoint at = emptySpot();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Keys go where the keyboard's focus is, as a user's would.
    QWidget* keyTarget() const {
        // The picker itself stands in when nothing has the focus, so a key still has somewhere to
        // go.
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : picker.get();
    }
    void press(Qt::Key key) const { QTest::keyClick(keyTarget(), key); }
    // Sends one key click per character with no added delay, so the characters arrive close enough
    // together for type-ahead to join them into one search.
    void type(const QString& text) const { QTest::keyClicks(keyTarget(), text); }

    // Regions page to a region's cities page by mouse.
    void goToCities(const QString& region) const {
        // The regions page must be showing. The click is needed even when the region is still
        // selected from an earlier opening, since reopening disables "&>>" and choosing a region
        // enables it again.
        clickItem(region);
        click("cmdNextPage");
    }
};

} // namespace

class TstCityPicker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstOpening();
    void controls_data();
    void controls();
    void tabOrder();
    void focusIsMarked_data();
    void focusIsMarked();
    void markIsWholeAtEveryScale_data();
    void markIsWholeAtEveryScale();
    void threeColumnsScrolledSideways();
    void regionThenNextPage();
    void selectionStaysChosen();
    void allRegionsPage();
    void localeAwareOrder();
    void straightToCities_data();
    void straightToCities();
    void doubleClickBesideTheItems_data();
    void doubleClickBesideTheItems();
    void osloPathAndReopening();
    void cancelKeepsRegionSelected_data();
    void cancelKeepsRegionSelected();
    void previousPage();
    void newPageTakesTheFocusToTheList_data();
    void newPageTakesTheFocusToTheList();
    void enterWithoutSelection();
    void enterProceedsOnce();
    void keyboardOnlyChoice();
    void typeAhead_data();
    void typeAhead();
    void firstKeySelects_data();
    void firstKeySelects();
    void keyOnStillSelectedItemRunsRule_data();
    void keyOnStillSelectedItemRunsRule();
    void eachChoiceTellsTheDialogOnce_data();
    void eachChoiceTellsTheDialogOnce();
    void escapeDoesNothing();
    void closeControlDiscards();
    void hiddenPickerKeepsItsPlace();
    void chosenCityGoesToOpeningRow();
    void settingsFileUntouched();

private:
    // Made anew for each run of a test, so files left by one cannot be seen by another.
    std::unique_ptr<CaseFolder> folder_;
    // The file names cleanup() accepts in the folder. Empty unless the test itself puts a file
    // there, as settingsFileUntouched() does.
    QStringList expectedFiles_;
};

void TstCityPicker::init() {
    // The folder must exist before the test body starts. If the check below fails, Qt Test does
    // not run the test function.
    folder_ = std::make_unique<CaseFolder>();
    QVERIFY(folder_->ok());
    expectedFiles_.clear();
}

// The comparison is exact: an extra entry fails, and so does a missing one, such as a settings
// file the picker had removed.
void TstCityPicker::cleanup() {
    // Nothing the picker does leaves a file behind, a settings file least of all.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             expectedFiles_);
    folder_.reset();
}

void TstCityPicker::firstOpening() {
    Session s;
    CityPicker& picker = s.open(1);

    QCOMPARE(picker.objectName(), QStringLiteral("frmGuide"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Zonari - Select city"));
    // Its own taskbar entry: a top-level of its own, not a dialog filed under
    // the main window; its frame offers only the close control.
    QVERIFY(picker.parentWidget() == nullptr);
    // windowType() strips the hint flags, so this compares the kind of window alone; the hints are
    // checked one by one after it.
    QCOMPARE(picker.windowType(), Qt::Window);
    QVERIFY(picker.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(picker.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(picker.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(picker.minimumSize(), picker.maximumSize());
    // Having no parent, the picker could not block the main window through window modality, which
    // works along the parent chain. Application modality blocks the application's other windows
    // without one.
    QCOMPARE(picker.windowModality(), Qt::ApplicationModal);
    // A twip is 1/1440 inch. At 96 pixels to the inch that is 15 twips to a pixel, which would
    // make the window 393 by 161 pixels.
    QCOMPARE(picker.size(), QSize(px(5895), px(2415)));
    // The frame as it was at creation must already be centred. The check of pos() that follows
    // then proves that showing the window did not shift it; pos() includes the frame, as
    // frameGeometry() does.
    QCOMPARE(s.createdFrame.topLeft(),
             centredPosition(picker.screen()->geometry().size(), s.createdFrame.size()));
    QCOMPARE(picker.pos(), s.createdFrame.topLeft());

    QCOMPARE(s.items(), RegionsPage);
    QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));
    // With no region selected there is nothing to go forward with and no page to go back to, so
    // "&Cancel" alone is enabled.
    QCOMPARE(s.enabledButtons(), QStringList{"cmdCancel"});
    QCOMPARE(s.selectedLabel(), QString());
    QCOMPARE(s.state.pickerPage, 0);
    // The first control that can take the focus, in tab order. A focused
    // button takes Enter itself; away from the buttons "&OK" is the default.
    QCOMPARE(s.focusName(), QStringLiteral("cmdCancel"));
    s.list()->setFocus();
    // Being the default does not depend on being enabled: "&OK" is disabled at this point and is
    // still the default.
    QVERIFY(s.button("cmdOK")->isDefault());

    auto* options = s.child<QLabel>("lblLabel");
    auto* selected = s.child<QLabel>("lblSelected");
    QCOMPARE(options->text(), QStringLiteral("Options"));
    QVERIFY(options->alignment() & Qt::AlignLeft);
    QVERIFY(selected->alignment() & Qt::AlignRight);
    // Plain text keeps Qt from guessing at rich text, so a name is shown as written.
    QCOMPARE(selected->textFormat(), Qt::PlainText);
    QCOMPARE(options->textFormat(), Qt::PlainText);
    // The labels overlap, so a filled background on the upper one would paint over the lower one's
    // part of the line.
    QVERIFY(!options->autoFillBackground());
    QVERIFY(!selected->autoFillBackground());
    // Both texts share one line: the selection lies over the right part of it.
    QVERIFY(options->geometry().contains(selected->geometry()));

    // Bold is the picker's own font, and the button checked has it too. The list and both labels
    // must come out regular at the same size.
    QCOMPARE(picker.font().pointSizeF(), 8.25);
    QVERIFY(picker.font().bold());
    QVERIFY(s.button("cmdCancel")->font().bold());
    // The casts give the three pointers one common type, without which the compiler could not
    // deduce the braced list.
    for (QWidget* regular : {static_cast<QWidget*>(s.list()), static_cast<QWidget*>(options),
                             static_cast<QWidget*>(selected)}) {
        QCOMPARE(regular->font().pointSizeF(), 8.25);
        QVERIFY2(!regular->font().bold(), qPrintable(regular->objectName()));
    }
}

// The rectangles are left, top, width and height in twips. The buttons are 1335 wide with gaps of
// 105: 120 + 1335 + 105 = 1560, then 3000 and 4440. On screen they run "&<<", "&OK", "&Cancel",
// "&>>", which is not the tab order.
void TstCityPicker::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("cmdPreviousPage") << "cmdPreviousPage"
                                     << "&<<" << QRect(120, 1920, 1335, 375);
    QTest::newRow("cmdOK") << "cmdOK"
                           << "&OK" << QRect(1560, 1920, 1335, 375);
    QTest::newRow("cmdNextPage") << "cmdNextPage"
                                 << "&>>" << QRect(4440, 1920, 1335, 375);
    QTest::newRow("cmdCancel") << "cmdCancel"
                               << "&Cancel" << QRect(3000, 1920, 1335, 375);
    QTest::newRow("lblLabel") << "lblLabel"
                              << "Options" << QRect(120, 120, 5655, 375);
    // The empty text is a filler: the list is neither a button nor a label, so controls() checks
    // its geometry alone.
    QTest::newRow("lstBox") << "lstBox" << QString() << QRect(120, 360, 5655, 1425);
    // Its right edge, 2760 + 3015 = 5775, is that of "Options", 120 + 5655, so the right-aligned
    // selection ends level with the list below.
    QTest::newRow("lblSelected") << "lblSelected" << QString() << QRect(2760, 120, 3015, 375);
}

void TstCityPicker::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);

    Session s;
    s.open(1);
    // Looked up as a plain QWidget because the rows cover buttons, labels and a list.
    QWidget* control = s.child<QWidget>(qPrintable(name));
    QCOMPARE(control->geometry(),
             twipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    // The cast gives null for any other class, so each row goes through the text check that fits
    // its control.
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
}

void TstCityPicker::tabOrder() {
    Session s;
    s.open(1);
    // Enable everything so that the chain, not the buttons' states, is seen.
    for (const char* name : {"cmdPreviousPage", "cmdOK", "cmdNextPage"})
        s.button(name)->setEnabled(true);

    // "&>>" comes before "&Cancel" here although it stands to its right on screen.
    const QStringList expected{"cmdPreviousPage", "cmdOK", "cmdNextPage", "cmdCancel", "lstBox"};
    QStringList chain;
    QWidget* widget = s.button("cmdPreviousPage");
    // The focus chain is a ring that also holds widgets Tab passes over, such as the labels, so
    // those are filtered out by focus policy. The walk stops at the expected length because the
    // ring has no end; a control missing from it shows up as a mismatch.
    while (chain.size() < expected.size()) {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    QCOMPARE(chain, expected);

    // And with the buttons as created, Tab leads from "&Cancel" into the list.
    Session fresh;
    // A second session is needed because the first one's buttons were enabled by hand. Here the
    // other three are disabled, so Tab has to pass over them.
    fresh.open(1);
    QCOMPARE(fresh.focusName(), QStringLiteral("cmdCancel"));
    fresh.press(Qt::Key_Tab);
    QCOMPARE(fresh.focusName(), QStringLiteral("lstBox"));
}

void TstCityPicker::focusIsMarked_data() {
    QTest::addColumn<QPalette>("palette");
    // Steps separated by blanks: "tab" and "enter" are keys, any other word is typed as text. "tab
    // eu enter" thus moves into the list, selects Europe by its first letters and opens its
    // cities.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focused");
    const std::pair<const char*, QPalette> palettes[] = {{"light", lightPalette()},
                                                         {"qt6ct darker", darkerPalette()}};
    // Three situations under each of two palettes make six rows.
    for (const auto& [name, palette] : palettes) {
        QTest::addRow("%s: first opening, on Cancel", name) << palette << ""
                                                            << "cmdCancel";
        QTest::addRow("%s: the list with nothing current", name) << palette << "tab"
                                                                 << "lstBox";
        QTest::addRow("%s: the list after Enter on a region", name) << palette << "tab eu enter"
                                                                    << "lstBox";
    }
}

// Wherever the focus is, a mark round it shows it, in light and dark palettes
// alike: also on a list with no current item, where Qt draws none.
void TstCityPicker::focusIsMarked() {
    QFETCH(QPalette, palette);
    QFETCH(QString, keys);
    QFETCH(QString, focused);
    // Declared before the session, so the picker is built after the palette is in place and
    // destroyed before this object goes.
    const PaletteInUse inUse(palette);

    Session s;
    s.open(1);
    // Skipping empty parts makes an empty string mean no steps, which leaves the picker as it was
    // on opening.
    for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts)) {
        if (key == QLatin1String("tab"))
            s.press(Qt::Key_Tab);
        else if (key == QLatin1String("enter"))
            s.press(Qt::Key_Return);
        else
            s.type(key);
    }
    QCOMPARE(s.focusName(), focused);
    QWidget* control = s.child<QWidget>(qPrintable(focused));
    // Confirms what the rows for the list claim, that nothing is current. With a current item the
    // mark might be that item's own and the row would prove nothing.
    if (auto* list = qobject_cast<QListWidget*>(control))
        QVERIFY(!list->currentIndex().isValid());
    // An empty text means the mark was found as expected; otherwise the text becomes the failure
    // message.
    const QString fault = ringFault(*s.picker, *control, 2);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstCityPicker::markIsWholeAtEveryScale_data() {
    addScaleAndLocaleRows();
}

// At every scale a desktop offers, under every script, the mark stands on
// whole pixels all round, though the controls then land on half ones.
void TstCityPicker::markIsWholeAtEveryScale() {
    runAtScaleAndLocale({QStringLiteral("focusIsMarked")});
}

// Uses all the cities because that page is long enough to overflow three columns. Positions are
// read in viewport coordinates, and those in the first checks hold while the list is still
// scrolled fully left.
void TstCityPicker::threeColumnsScrolledSideways() {
    Session s;
    s.open(1);
    s.goToCities("** ALL **");
    QListWidget* list = s.list();
    // The list lays itself out, then shows the scroll bar it finds it needs.
    QTRY_VERIFY(list->horizontalScrollBar()->isVisible());

    const QRect first = list->visualItemRect(list->item(0));
    // Whole-number division, so up to two pixels may be left over at the right: a viewport 376
    // wide would give columns of 125 and one spare pixel.
    const int columnWidth = list->viewport()->width() / 3;
    QCOMPARE(first.topLeft(), QPoint(0, 0));
    QVERIFY(first.width() <= columnWidth);

    // Items run down the first column, then on at the top of the next.
    int rows = 1;
    // Counts the items that share the first one's left edge, so rows ends as the index of the item
    // heading the second column.
    while (list->visualItemRect(list->item(rows)).left() == first.left())
        ++rows;
    QVERIFY(rows >= 3);
    for (int row = 1; row < rows; ++row)
        QVERIFY(list->visualItemRect(list->item(row)).top() >
                list->visualItemRect(list->item(row - 1)).top());
    // With 6 rows, say, items 0 to 5 fill the first column, item 6 heads the second and item 12
    // the third. Item 18 would head a fourth column, beyond the viewport.
    QCOMPARE(list->visualItemRect(list->item(rows)).topLeft(), QPoint(columnWidth, 0));
    QCOMPARE(list->visualItemRect(list->item(2 * rows)).topLeft(), QPoint(2 * columnWidth, 0));
    // The bottom item of a column fits in full, so no vertical scrolling is needed to read it.
    QVERIFY(list->visualItemRect(list->item(rows - 1)).bottom() < list->viewport()->height());

    // Three columns show at a time; the rest is reached sideways.
    QVERIFY(list->visualItemRect(list->item(3 * rows)).left() >= list->viewport()->width());
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    QVERIFY(!list->verticalScrollBar()->isVisible());

    // Scrolling to the last city brings it into view.
    s.clickItem(QStringLiteral("Zurich"));
    QCOMPARE(s.selectedLabel(), QStringLiteral("Zurich selected"));
    QVERIFY(list->viewport()->rect().contains(
        list->visualItemRect(list->findItems("Zurich", Qt::MatchExactly).first())));
}

void TstCityPicker::regionThenNextPage() {
    Session s;
    s.open(2);

    s.clickItem(QStringLiteral("Asia"));
    QCOMPARE(s.selectedLabel(), QStringLiteral("Asia selected"));
    QCOMPARE(s.enabledButtons(), (QStringList{"cmdNextPage", "cmdCancel"}));

    s.click("cmdNextPage");
    // The single blank is written by "&>>" and differs from the empty label of a first opening.
    QCOMPARE(s.selectedLabel(), QStringLiteral(" "));
    QCOMPARE(s.items(), AsiaSorted);
    QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));
    QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdCancel"}));
    QCOMPARE(s.state.pickerPage, 1);
    // Asia is second among the regions, so the second digit is set.
    QCOMPARE(flags(s.state), QStringLiteral("010000"));
    // The same field holds the region's name now and the city's once a city is confirmed.
    QCOMPARE(s.state.currentCity, QStringLiteral("Asia"));
    // Nothing reaches the main window's rows before a city is confirmed.
    QCOMPARE(s.display.cityWrites, 0);
    QVERIFY(s.picker->isVisible());

    // A city selected turns the page's buttons round.
    s.clickItem(QStringLiteral("Tokyo"));
    QCOMPARE(s.selectedLabel(), QStringLiteral("Tokyo selected"));
    // "&>>" stays disabled on the cities page, as no further page follows; "&OK" takes its place.
    QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));
}

void TstCityPicker::selectionStaysChosen() {
    // The list offers one choice and keeps it: neither a click beside the
    // items nor Ctrl with a click or the space bar leaves it with none.
    Session s;
    s.open(1);
    s.goToCities(QStringLiteral("Asia"));
    s.clickItem(QStringLiteral("Seoul"));
    QListWidget* list = s.list();
    // The last of the fifteen items, Tokyo. The second click below lands just under it, where
    // there is no item.
    const QRect last = list->visualItemRect(list->item(list->count() - 1));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->viewport()->width() - 3, list->viewport()->height() - 3));
    QCOMPARE(s.selectedItem(), QStringLiteral("Seoul"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.bottomLeft() + QPoint(3, 4));
    QCOMPARE(s.selectedItem(), QStringLiteral("Seoul"));
    // In Qt's ordinary single selection, Ctrl with a click on the selected item deselects it. The
    // list must not let that happen, or "&OK" would stay enabled with nothing to apply.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      s.itemCentre(QStringLiteral("Seoul")));
    QCOMPARE(s.selectedItem(), QStringLiteral("Seoul"));
    // Sent straight to the list. Ctrl with the space bar is the keyboard's counterpart of the Ctrl
    // click.
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(s.selectedItem(), QStringLiteral("Seoul"));
    QCOMPARE(s.selectedLabel(), QStringLiteral("Seoul selected"));
    QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));
}

void TstCityPicker::allRegionsPage() {
    Session s;
    s.open(1);
    s.goToCities(QStringLiteral("** ALL **"));

    // "** ALL **" sets the six flags together instead of having a flag of its own.
    QCOMPARE(flags(s.state), QStringLiteral("111111"));
    const QStringList shown = s.items();
    QCOMPARE(shown.size(), 175);

    QStringList catalogue;
    for (const Region region : regions())
        catalogue << citiesOf(region);
    // Both lists are sorted the same way before they are compared, so this checks which cities are
    // there and leaves the display order to localeAwareOrder().
    QStringList shownSet = shown;
    shownSet.sort();
    catalogue.sort();
    QCOMPARE(shownSet, catalogue);
    // removeDuplicates() returns how many entries it took out, so zero proves that no name occurs
    // twice. itemCentre() depends on that to find a single item.
    QCOMPARE(shownSet.removeDuplicates(), 0);

    // Every city listed can be chosen and reaches the row under its own name.
    s.clickItem(QStringLiteral("San Francisco"));
    s.click("cmdOK");
    // San Francisco is nine hours behind the reference hour: 14 - 9 = 5.
    QCOMPARE(s.display.rows[0], (RecordedRow{"5", ":05", "San Francisco", "Change San Francisco"}));
}

void TstCityPicker::localeAwareOrder() {
    // Under a locale with a real collation the list reads as a dictionary
    // does, where character codes would put every capital before "au".
    struct LocaleGuard {
        // A default-constructed QLocale is a copy of the current default. The destructor puts it
        // back on whichever path the test leaves, be it a skip or a failed check, so later tests
        // sort under the locale they expect.
        QLocale saved;
        ~LocaleGuard() { QLocale::setDefault(saved); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // By character code "E" (69) comes before "a" (97), which would put Port Elizabeth first. A
    // system that sorts that way cannot show the difference this test is about, so it is skipped.
    if (QString::localeAwareCompare("Port au Prince", "Port Elizabeth") >= 0)
        QSKIP("this system's collation orders by character codes");

    Session s;
    s.open(1);
    s.goToCities(QStringLiteral("** ALL **"));
    const QStringList shown = s.items();
    QVERIFY(shown.indexOf("Port au Prince") < shown.indexOf("Port Elizabeth"));
    QVERIFY(shown.indexOf("Dar-es-Salaam") < shown.indexOf("Denver"));
    // Strictly less, so neighbours that compare equal fail too. Comparing each pair of neighbours
    // is enough to prove the whole order.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(QString::localeAwareCompare(shown.at(i - 1), shown.at(i)) < 0,
                 qPrintable(shown.at(i - 1) + " before " + shown.at(i)));
}

void TstCityPicker::straightToCities_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("double-click on Europe") << false;
    QTest::newRow("Enter with Europe selected") << true;
}

void TstCityPicker::straightToCities() {
    QFETCH(bool, byEnter);
    Session s;
    s.open(1);

    if (byEnter) {
        // The click selects the region and also brings the focus to the list, which is what makes
        // the Enter key reach it.
        s.clickItem(QStringLiteral("Europe"));
        QCOMPARE(s.focusName(), QStringLiteral("lstBox"));
        s.press(Qt::Key_Return);
    } else {
        s.doubleClickItem(QStringLiteral("Europe"));
    }

    QCOMPARE(s.items().size(), 50);
    QVERIFY(s.items().contains("Oslo"));
    // Europe is the fourth region. The flags come out as they would after "&>>", though that
    // button was not used.
    QCOMPARE(flags(s.state), QStringLiteral("000100"));
    // Only "&>>" writes the blank; the label keeps the region until a city is selected.
    QCOMPARE(s.selectedLabel(), QStringLiteral("Europe selected"));
    QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdCancel"}));
    QCOMPARE(s.display.cityWrites, 0);
    QVERIFY(s.picker->isVisible());
}

void TstCityPicker::doubleClickBesideTheItems_data() {
    // Each step is an item clicked, ">>", or "-" for a double-click in the
    // list's empty space.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("applied"); // a city went to the row and the picker hid
    QTest::addColumn<int>("items");    // on the page the picker shows or was left on
    QTest::addColumn<QString>("regionFlags");
    QTest::addColumn<QString>("city"); // the row's city then

    QTest::newRow("regions page, Europe selected")
        << QStringList{"Europe", "-"} << false << 50 << "000100"
        << "New York City";
    QTest::newRow("regions page, nothing selected") << QStringList{"-"} << false << 0 << "000000"
                                                    << "New York City";
    QTest::newRow("cities page, Tokyo selected")
        << QStringList{"Asia", ">>", "Tokyo", "-"} << true << 15 << "000000"
        << "Tokyo";
    QTest::newRow("empty cities page") << QStringList{"-", "-"} << true << 0 << "000000"
                                       << "";
}

// A double-click anywhere in the list proceeds with what it holds selected,
// as Enter does: beside the items too, and on a page with none.
void TstCityPicker::doubleClickBesideTheItems() {
    QFETCH(QStringList, steps);
    QFETCH(bool, applied);
    QFETCH(int, items);
    QFETCH(QString, regionFlags);
    QFETCH(QString, city);

    Session s;
    const int result = s.exec(2, [&] {
        for (const QString& step : steps) {
            if (step == QLatin1String("-"))
                s.doubleClickEmptySpot();
            else if (step == QLatin1String(">>"))
                s.click("cmdNextPage");
            else
                s.clickItem(step);
        }
        if (!applied) {
            QCOMPARE(s.state.pickerPage, 1);
            QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));
            QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdCancel"}));
        }
    });
    QCOMPARE(s.leftOpen, !applied);
    QCOMPARE(s.items().size(), items);
    QCOMPARE(result, int(applied ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(flags(s.state), regionFlags);
    QCOMPARE(s.display.cityWrites, applied ? 1 : 0);
    QCOMPARE(s.display.rows[1].city, city);
}

void TstCityPicker::osloPathAndReopening() {
    Session s;
    // Opened for slot 2, so the choice has to arrive in rows[1] and leave London in rows[0] alone.
    const int first = s.exec(2, [&] {
        s.goToCities(QStringLiteral("Europe"));
        s.clickItem(QStringLiteral("Oslo"));
        QCOMPARE(s.selectedLabel(), QStringLiteral("Oslo selected"));
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));
        s.click("cmdOK");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(first, int(QDialog::Accepted));
    // Confirming hides the picker without discarding it, so prepare() will use the same object for
    // the next opening.
    QVERIFY(!s.picker->isVisible());
    QVERIFY(!s.picker->discarded());
    QCOMPARE(s.display.rows[1], (RecordedRow{"14", ":05", "Oslo", "Change Oslo"}));
    QCOMPARE(s.display.rows[0].city, QStringLiteral("London"));
    QCOMPARE(s.display.cityWrites, 1);
    QCOMPARE(s.state.currentCity, QStringLiteral("Oslo"));

    // The next opening, now for the first row, finds the page as it was left.
    CityPicker* same = s.picker.get();
    s.exec(1, [&] {
        QCOMPARE(s.picker.get(), same);
        QCOMPARE(s.items().size(), 50);
        QCOMPARE(s.selectedItem(), QStringLiteral("Oslo"));
        // Reopening empties the label while the selected item and the enabled "&OK" survive. "&OK"
        // can therefore be clicked at once and applies Oslo to the other row.
        QCOMPARE(s.selectedLabel(), QString());
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));
        s.click("cmdOK");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.rows[0], (RecordedRow{"14", ":05", "Oslo", "Change Oslo"}));
    QCOMPARE(s.display.cityWrites, 2);
}

void TstCityPicker::cancelKeepsRegionSelected_data() {
    QTest::addColumn<QString>("proceed");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("click it again, then >>") << "click";
}

void TstCityPicker::cancelKeepsRegionSelected() {
    QFETCH(QString, proceed);
    Session s;
    s.exec(1, [&] {
        s.clickItem(QStringLiteral("Asia"));
        s.click("cmdCancel");
    });
    QVERIFY(!s.leftOpen);
    QVERIFY(!s.picker->isVisible());
    // "&Cancel" hides the picker and keeps it, unlike the close control, so the region stays
    // selected for the next opening.
    QVERIFY(!s.picker->discarded());

    s.exec(1, [&] {
        QCOMPARE(s.items(), RegionsPage);
        QCOMPARE(s.selectedItem(), QStringLiteral("Asia"));
        QCOMPARE(s.selectedLabel(), QString());
        // "&>>" is disabled again on reopening although a region is selected. Each of the three
        // ways below has to get past that.
        QCOMPARE(s.enabledButtons(), QStringList{"cmdCancel"});

        if (proceed == "Enter") {
            // The focus may still be on a button, and a focused button would take Enter for
            // itself.
            s.list()->setFocus();
            s.press(Qt::Key_Enter); // the keypad's Enter
        } else if (proceed == "double-click") {
            s.doubleClickItem(QStringLiteral("Asia"));
        } else {
            // Qt reports no change of selection when the item is selected already, so the click
            // itself has to count as a choice for "&>>" to be enabled.
            s.clickItem(QStringLiteral("Asia"));
            QCOMPARE(s.selectedLabel(), QStringLiteral("Asia selected"));
            QCOMPARE(s.enabledButtons(), (QStringList{"cmdNextPage", "cmdCancel"}));
            s.click("cmdNextPage");
        }
        QCOMPARE(s.items(), AsiaSorted);
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdCancel"}));
        s.click("cmdCancel");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.cityWrites, 0);
}

void TstCityPicker::previousPage() {
    Session s;
    s.exec(1, [&] {
        s.goToCities(QStringLiteral("Africa"));
        s.clickItem(QStringLiteral("Cairo"));
        s.click("cmdPreviousPage");

        QCOMPARE(s.items(), RegionsPage);
        // Going back clears the selection, where reopening after "&Cancel" keeps it.
        QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));
        QCOMPARE(s.selectedLabel(), QString());
        QCOMPARE(s.enabledButtons(), QStringList{"cmdCancel"});
        QCOMPARE(s.state.pickerPage, 0);
        s.click("cmdCancel");
    });
    QVERIFY(!s.leftOpen);

    // Reopened after "&<<": still the regions page with nothing to proceed with.
    s.exec(1, [&] {
        // The earlier choice of Africa left nothing behind: the region must be chosen again before
        // the page can be turned.
        QCOMPARE(s.items(), RegionsPage);
        QCOMPARE(s.enabledButtons(), QStringList{"cmdCancel"});
        s.goToCities(QStringLiteral("Africa"));
        QCOMPARE(s.items().size(), 10);
        s.click("cmdCancel");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.cityWrites, 0);
}

void TstCityPicker::newPageTakesTheFocusToTheList_data() {
    QTest::addColumn<QString>("how");
    // The values are matched by the test: "Enter" presses the key, ">>" stops on the cities page,
    // and "<<" goes there and back.
    QTest::newRow("&>> by mouse") << ">>";
    QTest::newRow("&<< by mouse") << "<<";
    QTest::newRow("Enter in the list") << "Enter";
}

// The next step is always in the list: a page turned by a button that then
// goes disabled leaves the focus there, not on whatever control follows.
void TstCityPicker::newPageTakesTheFocusToTheList() {
    QFETCH(QString, how);
    Session s;
    s.open(1);
    s.clickItem(QStringLiteral("Asia"));
    if (how == QLatin1String("Enter")) {
        s.press(Qt::Key_Return);
    } else {
        s.click("cmdNextPage");
        if (how == QLatin1String("<<")) {
            // Puts the focus on the very button that becomes disabled when the regions page
            // returns. Left to itself, Qt would then move the focus on to another control.
            s.button("cmdPreviousPage")->setFocus();
            s.click("cmdPreviousPage");
        }
    }
    // Seven items are the regions page, fifteen are the cities of Asia.
    QCOMPARE(s.items().size(), how == QLatin1String("<<") ? 7 : 15);
    QCOMPARE(s.focusName(), QStringLiteral("lstBox"));
    // The list has the focus but no current item, so no item looks chosen on the new page.
    QVERIFY(!s.list()->currentIndex().isValid());
}

void TstCityPicker::enterWithoutSelection() {
    Session s;
    s.display.rows[1].hour = QStringLiteral("8");
    const int result = s.exec(2, [&] {
        // Tab takes the focus from "&Cancel" into the list without selecting anything, which gives
        // the state this test needs.
        s.press(Qt::Key_Tab);
        QCOMPARE(s.focusName(), QStringLiteral("lstBox"));
        QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));

        // No region flagged: the cities page opens empty.
        s.press(Qt::Key_Return);
        // Enter in the list turns the page even though "&>>" is disabled.
        QCOMPARE(s.state.pickerPage, 1);
        QCOMPARE(s.items(), QStringList());
        QCOMPARE(flags(s.state), QStringLiteral("000000"));
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdCancel"}));

        // On the cities page the empty text itself is applied.
        s.press(Qt::Key_Return);
    });
    QVERIFY(!s.leftOpen);
    // The second Enter confirms and closes like "&OK", although that button is disabled with
    // nothing selected.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(s.state.currentCity, QString());
    QCOMPARE(s.display.cityWrites, 1);
    QCOMPARE(s.display.rows[1].city, QString());
    // The menu text is "Change " followed by the city, so an empty city leaves the trailing blank.
    QCOMPARE(s.display.rows[1].menu, QStringLiteral("Change "));
    QCOMPARE(s.display.rows[1].minutes, QStringLiteral(":05"));
    QCOMPARE(s.display.rows[0].city, QStringLiteral("London"));
}

void TstCityPicker::enterProceedsOnce() {
    Session s;
    // Makes the picker early so that the spy can be installed on it. The prepare() inside exec()
    // finds it there and keeps it.
    s.prepare(1);
    EnterSpy dialogSees;
    s.picker->installEventFilter(&dialogSees);
    int loops = 0;
    const int result = s.exec(1, [&] {
        ++loops;
        s.goToCities(QStringLiteral("Asia"));
        s.clickItem(QStringLiteral("Tokyo"));
        // These checks set up the risky case: "&OK" is enabled and the default, and the list has
        // the focus. An Enter that the list acted on and then passed up would press "&OK" as well
        // and write the city twice.
        QVERIFY(s.button("cmdOK")->isEnabled());
        QVERIFY(s.button("cmdOK")->isDefault());
        QCOMPARE(s.focusName(), QStringLiteral("lstBox"));
        s.press(Qt::Key_Return);
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(loops, 1);
    QCOMPARE(s.display.cityWrites, 1);
    // Tokyo is eight hours ahead of the reference hour: 14 + 8 = 22.
    QCOMPARE(s.display.rows[0], (RecordedRow{"22", ":05", "Tokyo", "Change Tokyo"}));

    // On the regions page Enter turns the page once.
    s.exec(1, [&] {
        // The picker reopens on Asia's cities, where it was left, so the regions page has to be
        // brought back first.
        s.click("cmdPreviousPage");
        s.clickItem(QStringLiteral("Africa"));
        s.press(Qt::Key_Enter);
        QCOMPARE(s.items().size(), 10);
        QVERIFY(s.picker->isVisible());
        s.click("cmdCancel");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.cityWrites, 1);
    // The list kept every Enter to itself: none went on to the default button.
    QCOMPARE(dialogSees.enters, 0);
}

void TstCityPicker::keyboardOnlyChoice() {
    Session s;
    const int result = s.exec(2, [&] {
        QCOMPARE(s.focusName(), QStringLiteral("cmdCancel"));
        s.press(Qt::Key_Tab);
        QCOMPARE(s.focusName(), QStringLiteral("lstBox"));

        // Arrow keys select as clicks do.
        s.press(Qt::Key_Down);
        // Which item the first key lands on is left to firstKeySelects(); here the label must
        // merely agree with the selection. Home then gives the next steps a known start.
        QCOMPARE(s.selectedLabel(), s.selectedItem() + " selected");
        s.press(Qt::Key_Home);
        QCOMPARE(s.selectedItem(), QStringLiteral("** ALL **"));
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdNextPage", "cmdCancel"}));
        s.press(Qt::Key_Down);
        QCOMPARE(s.selectedItem(), QStringLiteral("Africa"));
        QCOMPARE(s.selectedLabel(), QStringLiteral("Africa selected"));

        // Sent without a pause, so the three letters form one search and not three.
        s.type(QStringLiteral("sou"));
        QCOMPARE(s.selectedItem(), QStringLiteral("South America"));
        s.press(Qt::Key_Return);
        QCOMPARE(s.items().size(), 26);
        QCOMPARE(s.focusName(), QStringLiteral("lstBox"));

        // These letters follow "sou" closely, yet must start a new search on the new page. Joined
        // to the earlier ones they would read "soulim" and match no city.
        s.type(QStringLiteral("lim"));
        QCOMPARE(s.selectedItem(), QStringLiteral("Lima"));
        QCOMPARE(s.selectedLabel(), QStringLiteral("Lima selected"));
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));
        // Right moves to an item in the next column, whose name depends on how many rows fit, so
        // the test asks only for a different one. Left must then return to Lima exactly.
        s.press(Qt::Key_Right); // the next column
        QVERIFY(s.selectedItem() != QStringLiteral("Lima"));
        QCOMPARE(s.selectedLabel(), s.selectedItem() + " selected");
        s.press(Qt::Key_Left);
        QCOMPARE(s.selectedItem(), QStringLiteral("Lima"));
        s.press(Qt::Key_Return);
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(s.display.cityWrites, 1);
    // Lima is six hours behind the reference hour: 14 - 6 = 8.
    QCOMPARE(s.display.rows[1], (RecordedRow{"8", ":05", "Lima", "Change Lima"}));
}

void TstCityPicker::typeAhead_data() {
    // An empty region means that the test stays on the regions page.
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("enabled");

    const QStringList onRegions{"cmdNextPage", "cmdCancel"};
    const QStringList onCities{"cmdPreviousPage", "cmdOK", "cmdCancel"};
    QTest::newRow("region by its first letters") << ""
                                                 << "eu"
                                                 << "Europe" << onRegions;
    QTest::newRow("region among others of its letter") << ""
                                                       << "as"
                                                       << "Asia" << onRegions;
    // The blank has to count as part of the search and not as the space bar choosing the current
    // item.
    QTest::newRow("region past a blank") << ""
                                         << "australia a"
                                         << "Australia and the Pacific" << onRegions;
    QTest::newRow("all regions by its asterisk") << ""
                                                 << "*"
                                                 << "** ALL **" << onRegions;
    QTest::newRow("city in lower case") << "Europe"
                                        << "osl"
                                        << "Oslo" << onCities;
    QTest::newRow("city past a blank") << "** ALL **"
                                       << "new y"
                                       << "New York City" << onCities;
    QTest::newRow("city with a hyphen") << "Africa"
                                        << "dar-"
                                        << "Dar-es-Salaam" << onCities;
}

void TstCityPicker::typeAhead() {
    QFETCH(QString, region);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QStringList, enabled);

    Session s;
    s.open(1);
    if (!region.isEmpty())
        s.goToCities(region);
    // Set in every row, since without a region nothing has moved the focus off "&Cancel" yet.
    s.list()->setFocus();
    s.type(typed);

    QCOMPARE(s.selectedItem(), expected);
    QCOMPARE(s.selectedLabel(), expected + " selected");
    QCOMPARE(s.enabledButtons(), enabled);
    // Type-ahead selects an item but confirms nothing, so no row is written.
    QCOMPARE(s.display.cityWrites, 0);
}

void TstCityPicker::firstKeySelects_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedRow"); // -1: the last item
    QTest::addColumn<bool>("byEnter");

    // The list as it is when the focus first comes to it: the regions page
    // of a first opening, or a cities page just filled, by ">>" or by Enter
    // in the list, which keeps the focus.
    const struct {
        const char* page;
        const char* region;
        bool byEnter;
    } pages[] = {{"regions page", "", false},
                 {"cities page", "Europe", false},
                 {"cities page after Enter", "Europe", true}};
    // All the keys but End expect the first item, even Down, Page Down and Right: with nothing
    // selected, the first key lands on an item instead of moving away from one.
    const struct {
        const char* name;
        Qt::Key key;
        int row;
    } keys[] = {{"Home", Qt::Key_Home, 0},      {"Up", Qt::Key_Up, 0},
                {"Down", Qt::Key_Down, 0},      {"End", Qt::Key_End, -1},
                {"Page Up", Qt::Key_PageUp, 0}, {"Page Down", Qt::Key_PageDown, 0},
                {"Space", Qt::Key_Space, 0},    {"Right", Qt::Key_Right, 0}};
    // Three pages times eight keys make 24 rows. The key travels as an int, the column's type, and
    // is turned back into a Qt::Key in the test.
    for (const auto& page : pages) {
        for (const auto& key : keys)
            QTest::addRow("%s, %s", page.page, key.name)
                << QString::fromLatin1(page.region) << int(key.key) << key.row << page.byEnter;
    }
}

// The first key in the list lands on an item, selects it and runs the
// selection rule, whatever item Qt made current when the focus came.
void TstCityPicker::firstKeySelects() {
    QFETCH(QString, region);
    QFETCH(int, key);
    QFETCH(int, expectedRow);
    QFETCH(bool, byEnter);

    Session s;
    s.open(1);
    if (byEnter) {
        // TabFocusReason makes the focus arrive as it does from the keyboard. In this branch the
        // Enter that turns the page is itself pressed in the list, so the focus is already there
        // when the new items come.
        s.list()->setFocus(Qt::TabFocusReason);
        s.clickItem(region);
        s.press(Qt::Key_Return);
    } else {
        if (!region.isEmpty())
            s.goToCities(region);
        s.list()->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));

    s.press(Qt::Key(key));
    const QStringList items = s.items();
    const QString expected = expectedRow < 0 ? items.last() : items.at(expectedRow);
    QCOMPARE(s.selectedItem(), expected);
    // The current item must match the selected one, because the arrow keys move on from the
    // current item.
    QCOMPARE(s.list()->currentItem()->text(), expected);
    QCOMPARE(s.selectedLabel(), expected + " selected");
    QCOMPARE(s.enabledButtons(), region.isEmpty()
                                     ? (QStringList{"cmdNextPage", "cmdCancel"})
                                     : (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));

    // Then the next key goes on from there.
    if (expectedRow == 0) {
        // From the first item Down must reach the second. End is left out, as nothing follows the
        // last item.
        s.press(Qt::Key_Down);
        QCOMPARE(s.selectedItem(), items.at(1));
    }
}

void TstCityPicker::keyOnStillSelectedItemRunsRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("space bar") << " ";
    QTest::newRow("its first letters") << "osl";
}

// After a reopening the item chosen before is still selected but the labels
// and ">>" were reset: a key that lands on it chooses it again.
void TstCityPicker::keyOnStillSelectedItemRunsRule() {
    QFETCH(QString, typed);

    Session s;
    s.open(1);
    s.goToCities(QStringLiteral("Europe"));
    s.clickItem(QStringLiteral("Oslo"));
    // Hides the picker but keeps it, so the open() below shows the same one with Oslo still
    // selected and the label emptied.
    s.click("cmdCancel");
    s.open(1);
    QCOMPARE(s.selectedItem(), QStringLiteral("Oslo"));
    QCOMPARE(s.selectedLabel(), QString());

    // The typed keys do not change the selection, so Qt reports no new one. The label fills in
    // only if the key itself counts as a choice.
    s.list()->setFocus(Qt::TabFocusReason);
    s.type(typed);
    QCOMPARE(s.selectedItem(), QStringLiteral("Oslo"));
    QCOMPARE(s.selectedLabel(), QStringLiteral("Oslo selected"));
}

void TstCityPicker::eachChoiceTellsTheDialogOnce_data() {
    // The first word says how to act and the rest what on: "ctrl-click Osaka" is a Ctrl click on
    // Osaka, "key Up" a key, "type m" a letter.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("click on another item") << "click Seoul"
                                           << "Seoul";
    QTest::newRow("click on the item selected") << "click Osaka"
                                                << "Osaka";
    QTest::newRow("Ctrl+click on the item selected") << "ctrl-click Osaka"
                                                     << "Osaka";
    QTest::newRow("arrow onto another item") << "key Up"
                                             << "Manila";
    QTest::newRow("space bar on the item selected") << "key Space"
                                                    << "Osaka";
    QTest::newRow("letter of another item") << "type m"
                                            << "Manila";
    QTest::newRow("letter of the item selected") << "type o"
                                                 << "Osaka";
}

// The list tells the dialog of a choice once, however Qt reports it (a new
// selection, a click or a key), so the selection rule runs once for each.
void TstCityPicker::eachChoiceTellsTheDialogOnce() {
    QFETCH(QString, action);
    QFETCH(QString, chosen);

    Session s;
    s.open(1);
    s.goToCities(QStringLiteral("Asia"));
    // Every row starts with Osaka selected, so rows that expect Osaka choose it again and the
    // others move away from it.
    s.clickItem(QStringLiteral("Osaka"));
    // Fetched as PickerList, not as the plain list widget, because the itemChosen signal belongs
    // to that class.
    auto* list = s.picker->findChild<PickerList*>(QStringLiteral("lstBox"));
    QVERIFY(list);
    list->setFocus(Qt::TabFocusReason);
    // Attached after the setup, so the choice of Osaka above is not counted.
    QSignalSpy choices(list, &PickerList::itemChosen);

    // section() with both ends at 0 gives the first word; from 1 with no end it gives everything
    // after the first blank.
    const QString how = action.section(u' ', 0, 0);
    const QString what = action.section(u' ', 1);
    if (how == QLatin1String("click") || how == QLatin1String("ctrl-click"))
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          how == QLatin1String("click") ? Qt::NoModifier : Qt::ControlModifier,
                          s.itemCentre(what));
    else if (how == QLatin1String("key"))
        s.press(what == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Space);
    else
        s.type(what);

    // Zero would mean a choice the dialog never heard of; two would mean the rule ran twice, for
    // instance once for the selection and once for the click.
    QCOMPARE(choices.count(), 1);
    QCOMPARE(s.selectedItem(), chosen);
    QCOMPARE(s.selectedLabel(), chosen + " selected");
}

void TstCityPicker::escapeDoesNothing() {
    Session s;
    const int result = s.exec(1, [&] {
        s.goToCities(QStringLiteral("Asia"));
        s.clickItem(QStringLiteral("Seoul"));
        // A copy, so the fields compared below show whether Escape altered the shared state.
        const AppState before = s.state;

        s.press(Qt::Key_Escape); // in the list
        s.button("cmdCancel")->setFocus();
        s.press(Qt::Key_Escape); // on a button
        // Sent to the dialog directly, past any child: QDialog's own handling of Escape would
        // reject and hide it.
        QTest::keyClick(s.picker.get(), Qt::Key_Escape);

        QVERIFY(s.picker->isVisible());
        QVERIFY(!s.picker->discarded());
        QCOMPARE(s.selectedItem(), QStringLiteral("Seoul"));
        QCOMPARE(s.selectedLabel(), QStringLiteral("Seoul selected"));
        QCOMPARE(s.enabledButtons(), (QStringList{"cmdPreviousPage", "cmdOK", "cmdCancel"}));
        QCOMPARE(s.state.pickerPage, before.pickerPage);
        QCOMPARE(s.state.currentCity, before.currentCity);
        QCOMPARE(s.display.cityWrites, 0);
        s.click("cmdCancel");
    });
    QVERIFY(!s.leftOpen); // Escape did not end the modal showing either
    // "&Cancel" also ends the modal loop with Accepted, so that result does not say that a city
    // was applied. Rejected here would mean that Escape or the fallback in exec() had ended it.
    QCOMPARE(result, int(QDialog::Accepted));
}

void TstCityPicker::closeControlDiscards() {
    Session s;
    const int result = s.exec(2, [&] {
        s.goToCities(QStringLiteral("Europe"));
        s.clickItem(QStringLiteral("Oslo"));
        // Moved off centre first, so that a centred next picker can only come from a fresh one and
        // not from a kept position.
        s.picker->move(s.picker->pos() + QPoint(40, 30));
        s.picker->close();
    });
    QVERIFY(!s.leftOpen);
    // The fallback in exec() gives Rejected as well, which is why leftOpen is checked before this.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(s.picker->discarded());
    QVERIFY(!s.picker->isVisible());
    QCOMPARE(s.display.cityWrites, 0);
    // The state keeps what the discarded picker left in it.
    QCOMPARE(s.state.pickerPage, 1);
    QCOMPARE(flags(s.state), QStringLiteral("000100"));
    // Still the region: selecting Oslo changes the list and the label, but the state takes the
    // city's name only when it is confirmed.
    QCOMPARE(s.state.currentCity, QStringLiteral("Europe"));

    // The next opening makes a new picker: centred, regions page, buttons as created.
    s.exec(2, [&] {
        QVERIFY(!s.picker->discarded());
        QCOMPARE(s.createdFrame.topLeft(),
                 centredPosition(s.picker->screen()->geometry().size(), s.createdFrame.size()));
        QCOMPARE(s.picker->pos(), s.createdFrame.topLeft());
        QCOMPARE(s.items(), RegionsPage);
        QCOMPARE(s.selectedItem(), QStringLiteral("(none)"));
        QCOMPARE(s.selectedLabel(), QString());
        QCOMPARE(s.enabledButtons(), QStringList{"cmdCancel"});
        // The state still said page 1 when this opening began, so the new picker has set it back
        // to match the regions page it shows.
        QCOMPARE(s.state.pickerPage, 0);

        // And it works as the first one did.
        s.goToCities(QStringLiteral("Europe"));
        s.clickItem(QStringLiteral("Oslo"));
        s.click("cmdOK");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.rows[1].city, QStringLiteral("Oslo"));
}

void TstCityPicker::hiddenPickerKeepsItsPlace() {
    Session s;
    s.open(1);
    // Both offsets differ from zero, so a picker centred again on reopening would be noticed in
    // either direction.
    const QPoint moved = s.picker->pos() + QPoint(-25, 17);
    s.picker->move(moved);
    s.click("cmdCancel");
    QVERIFY(!s.picker->isVisible());

    s.open(1);
    QCOMPARE(s.picker->pos(), moved);
}

void TstCityPicker::chosenCityGoesToOpeningRow() {
    Session s;
    const int result = s.exec(1, [&] {
        s.goToCities(QStringLiteral("Asia"));
        s.clickItem(QStringLiteral("Tokyo"));
        // The full hour's recompute runs under the open picker.
        s.engine.RecomputeBoth();
        // The recompute has left the shared slot at 2 although the picker was opened for row 1.
        // Reading the slot at confirmation would put Tokyo in the wrong row.
        QCOMPARE(s.state.targetSlot, 2);
        s.click("cmdOK");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(s.display.rows[0], (RecordedRow{"22", ":05", "Tokyo", "Change Tokyo"}));
    QCOMPARE(s.display.rows[1].city, QStringLiteral("New York City"));
    // Confirming sets the shared slot back to the row the picker was opened for.
    QCOMPARE(s.state.targetSlot, 1);

    // The next opening remembers its own row, not the one before.
    s.exec(2, [&] {
        s.engine.RecomputeBoth(); // leaves targetSlot at 2, as asked
        s.state.targetSlot = 1;   // and a stray change of it does not count either
        // No region is chosen first, because the picker reopens on Asia's cities, where the first
        // opening left it.
        s.clickItem(QStringLiteral("Seoul"));
        s.click("cmdOK");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.rows[0].city, QStringLiteral("Tokyo"));
    // Seoul is eight hours ahead, 14 + 8 = 22, and lands in row 2 although the slot was changed to
    // 1 while the picker was open.
    QCOMPARE(s.display.rows[1], (RecordedRow{"22", ":05", "Seoul", "Change Seoul"}));
}

void TstCityPicker::settingsFileUntouched() {
    // Neither opening of the file uses Qt's text mode, so the line endings are written and read
    // back byte for byte.
    const QByteArray contents = "[Zonari]\r\nZone=GMT+1\r\n24h\r\n\r\n\r\nTokyo\r\nCairo\r\n";
    {
        // A relative name, so it lands in the working directory, which has to be the test's folder
        // for cleanup() to find it there. The inner block closes the file, and so flushes it,
        // before the picker starts.
        QFile file(QStringLiteral("ZONARI.INI"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Tells cleanup() that this one file belongs there.
    expectedFiles_ = QStringList{"ZONARI.INI"};

    Session s;
    s.exec(1, [&] {
        s.goToCities(QStringLiteral("Europe"));
        s.clickItem(QStringLiteral("Oslo"));
        s.click("cmdOK");
    });
    QVERIFY(!s.leftOpen);
    QCOMPARE(s.display.rows[0].city, QStringLiteral("Oslo"));
    // The first opening ended with a confirmed city; this one ends through the close control, so
    // both ways out are covered before the file is read again.
    s.exec(2, [&] { s.picker->close(); });
    QVERIFY(!s.leftOpen);

    QFile file(QStringLiteral("ZONARI.INI"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), contents);
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots. As the
// class with Q_OBJECT is declared in this source file, the moc output has to be included after it.
QTEST_MAIN(TstCityPicker)
#include "tst_citypicker.moc"
