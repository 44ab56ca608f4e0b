// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "app/centreonscreen.h"
#include "tests/fixtures.h"
#include "ui/aboutbox.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Tests the About box from outside, through its texts, geometry, focus, keys and what each way of
// closing leaves behind. Around each test, init() and cleanup() make and destroy a CaseFolder and
// a bare QWidget that serves as the box's parent. Tests that only read the box build it on the
// stack; those that need focus or visibility go through openBox(), which keeps one box in box_ so
// that a second call shows the same object again. Controls are found by object name, so the tests
// depend on those names.
QLabel* label(const QWidget& box, const char* name) {
    return box.findChild<QLabel*>(QLatin1String(name));
}

QPushButton* okButton(const QWidget& box) {
    return box.findChild<QPushButton*>(QStringLiteral("cmdOk"));
}

// A label's text is whole when one line of it fits its width, or when the
// wrapped text fits its height.
bool textFits(const QLabel& label) {
    // heightForWidth() tells how high the text becomes when wrapped at the label's present width,
    // so the label must already have its final size.
    if (label.wordWrap())
        return label.heightForWidth(label.width()) <= label.height();
    const QFontMetrics metrics(label.font());
    return metrics.horizontalAdvance(label.text()) <= label.width() &&
           metrics.height() <= label.height();
}

} // namespace

class TstAboutBox : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test function and every data row, so each of
    // the three keys in keyPressesOk() gets a new box.
    void init();
    void cleanup();

    void namesTheProgramAndItsVersion();
    void saysWhereTheSettingsFileIs();
    void longFolderIsShortenedToFit();
    void followsTheDrawing();
    void everyTextFitsItsBox();
    void okIsTheOnlyFocusAndTheDefault();
    void escapeDoesNothing();
    void keyPressesOk_data();
    void keyPressesOk();
    void reopensWhereItWasMoved();
    void closeControlDiscards();

private:
    // Shows the box over its main window and makes it the active window.
    AboutBox& openBox();

    std::unique_ptr<CaseFolder> folder_;
    std::unique_ptr<QWidget> mainWindow_;
    // Not owned here: the box is a child of mainWindow_ and is deleted with it. Null until
    // openBox() makes a box or a test puts its own here.
    AboutBox* box_ = nullptr;
};

void TstAboutBox::init() {
    folder_ = std::make_unique<CaseFolder>();
    QVERIFY(folder_->ok());
    mainWindow_ = std::make_unique<QWidget>();
    // The last test's box went with its parent. Left uncleared, the pointer would make openBox()
    // show a deleted object instead of making a new one.
    box_ = nullptr;
}

void TstAboutBox::cleanup() {
    mainWindow_.reset(); // takes the box with it
    folder_.reset();
}

// Makes the box on the first call and only shows it again on later ones. It waits until the window
// is active because QApplication::focusWidget(), to which the tests send their keys, is null while
// no window of the program has the focus.
AboutBox& TstAboutBox::openBox() {
    if (!box_)
        box_ = new AboutBox(mainWindow_.get());
    box_->show();
    box_->activateWindow();
    // QVERIFY returns without a value when it fails, which a function returning a reference cannot
    // do, so it stands in a lambda. A failure is recorded, but openBox() still goes on and returns
    // the box.
    [&] { QVERIFY(QTest::qWaitForWindowActive(box_)); }();
    return *box_;
}

void TstAboutBox::namesTheProgramAndItsVersion() {
    AboutBox box(mainWindow_.get());
    QCOMPARE(box.objectName(), QStringLiteral("frmOM"));
    QCOMPARE(box.windowTitle(), QStringLiteral("About Zonari"));
    QCOMPARE(label(box, "l1")->text(), QStringLiteral("Zonari"));
    QCOMPARE(label(box, "l2")->text(), QStringLiteral("Version 1.11"));
    QCOMPARE(okButton(box)->text(), QStringLiteral("&OK"));
    QVERIFY(!label(box, "Image1")->pixmap().isNull());
    // The size is the pixel size divided by the pixmap's device pixel ratio, so a 64 by 64 picture
    // at ratio 2 passes as well.
    QCOMPARE(label(box, "Image1")->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    QVERIFY(label(box, "lblHelp")->text().contains(QStringLiteral("Help > Contents")));
    QVERIFY(label(box, "lblHelp")->text().contains(QStringLiteral("F1")));
    // Texts from the system, like the folder, must never be read as markup.
    for (const QLabel* label : box.findChildren<QLabel*>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TstAboutBox::saysWhereTheSettingsFileIs() {
    AboutBox box(mainWindow_.get());
    QVERIFY(label(box, "lblSettingsFile")->text().contains(QStringLiteral("ZONARI.INI")));
    // canonicalFilePath() resolves symbolic links, so the expected text is the real folder even
    // when the working folder was reached through a link.
    const QString folder = QDir::toNativeSeparators(QFileInfo(folder_->path()).canonicalFilePath());
    QCOMPARE(label(box, "lblSettingsFolder")->text(), folder);
}

void TstAboutBox::longFolderIsShortenedToFit() {
    // The middle folder name alone has 86 characters, 26 written out and 60 times x, to make the
    // path too long for its label.
    const QString deep = folder_->path() + QStringLiteral("/a-rather-long-folder-name-") +
                         QString(60, QLatin1Char('x')) + QStringLiteral("/and-the-last-one");
    QVERIFY(QDir().mkpath(deep));
    // The working folder is changed before the box is built, as the path expected below is that of
    // the current folder.
    QVERIFY(QDir::setCurrent(deep));
    AboutBox box(mainWindow_.get());

    const QLabel* folder = label(box, "lblSettingsFolder");
    QVERIFY(textFits(*folder));
    QVERIFY(folder->text().endsWith(QStringLiteral("and-the-last-one")));
    const QString whole = QDir::toNativeSeparators(QFileInfo(deep).canonicalFilePath());
    // Proves that the text really was shortened. If the whole path fitted, the checks above would
    // pass without testing anything.
    QVERIFY(folder->text() != whole);
    QCOMPARE(folder->toolTip(), whole);
    QCOMPARE(folder->accessibleName(), whole);
}

// Expected places go through the same px() and twipsRect() conversion from twips as the rest of
// the interface, so the numbers here are those of the drawing and not pixels.
void TstAboutBox::followsTheDrawing() {
    AboutBox box(mainWindow_.get());
    QCOMPARE(box.size(), QSize(px(6975), px(3990)));
    QCOMPARE(box.parentWidget(), mainWindow_.get());
    QCOMPARE(box.windowType(), Qt::Dialog);
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(label(box, "Image1")->geometry(), twipsRect(120, 120, 480, 480));
    QCOMPARE(label(box, "l1")->pos(), QPoint(px(720), px(120)));
    QCOMPARE(label(box, "l1")->font().pointSizeF(), 13.5);
    QCOMPARE(label(box, "l2")->pos(), QPoint(px(720), px(480)));
    QCOMPARE(label(box, "l2")->font().pointSizeF(), 9.75);
    QCOMPARE(okButton(box)->geometry(), twipsRect(4680, 3480, 1695, 375));

    // The names run against the order on screen: Line2 is the upper rule and Line1 the lower.
    const QRect upper = box.findChild<QFrame*>(QStringLiteral("Line2"))->geometry();
    const QRect lower = box.findChild<QFrame*>(QStringLiteral("Line1"))->geometry();
    QCOMPARE(upper.top(), px(840));
    QCOMPARE(lower.top(), px(3000));
    for (const QRect& rule : {upper, lower}) {
        QCOMPARE(rule.left(), px(720));
        // QRect::right() is the last column inside the rectangle, so a rule with left 10 and width
        // 5 has right() 14. Adding 1 gives the edge that the drawing states.
        QCOMPARE(rule.right() + 1, px(6360));
    }
    // The information stands between the rules, the name and version above them.
    for (const char* name : {"lblDescription", "lblSettingsFile", "lblSettingsFolder", "lblHelp"}) {
        const QRect info = label(box, name)->geometry();
        // top() and bottom() are both rows inside their rectangles, so a strict comparison means
        // that no row is shared, though the two may touch.
        QVERIFY2(info.top() > upper.bottom() && info.bottom() < lower.top(), name);
    }
    QVERIFY(label(box, "l2")->geometry().bottom() < upper.top());
    QVERIFY(label(box, "l1")->geometry().bottom() < label(box, "l2")->geometry().top());
}

void TstAboutBox::everyTextFitsItsBox() {
    AboutBox box(mainWindow_.get());
    const QList<QLabel*> labels = box.findChildren<QLabel*>();
    // The three labels above the rules, picture included, and the four between them. The rules are
    // plain QFrames and are not found as QLabel. A new label has to be counted here.
    QCOMPARE(labels.size(), 7);
    for (const QLabel* label : labels) {
        QVERIFY2(textFits(*label), qPrintable(label->objectName()));
        QVERIFY2(box.rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
    const QPushButton* ok = okButton(box);
    QVERIFY(ok->sizeHint().width() <= ok->width());
    QVERIFY(ok->sizeHint().height() <= ok->height());
    QVERIFY(box.rect().contains(ok->geometry()));
}

void TstAboutBox::okIsTheOnlyFocusAndTheDefault() {
    AboutBox& box = openBox();
    QPushButton* ok = okButton(box);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(ok->isDefault());
    for (const QWidget* child : box.findChildren<QWidget*>()) {
        if (child != ok)
            QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
    }
    // Tab has nowhere else to go.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
}

// A plain QDialog closes on Escape, so this holds the box to behaviour that differs from Qt's
// default.
void TstAboutBox::escapeDoesNothing() {
    AboutBox& box = openBox();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(box.isVisible());
    QVERIFY(!box.discarded());
}

void TstAboutBox::keyPressesOk_data() {
    QTest::addColumn<int>("key");
    // Return and the keypad's Enter are different key codes in Qt, so each needs its own row.
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("space bar") << int(Qt::Key_Space);
}

void TstAboutBox::keyPressesOk() {
    QFETCH(int, key);
    AboutBox& box = openBox();
    QSignalSpy clicked(okButton(box), &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Exactly one click: a key handled by both the button and the window would show up as two.
    QCOMPARE(clicked.size(), 1);
    QVERIFY(!box.isVisible());
    QVERIFY(!box.discarded());
}

void TstAboutBox::reopensWhereItWasMoved() {
    AboutBox* fresh = new AboutBox(mainWindow_.get());
    QScreen* screen = QGuiApplication::primaryScreen();
    // centredPosition() is given sizes only, so the screen's own corner is added for a primary
    // screen that does not begin at 0,0.
    QCOMPARE(fresh->pos(), screen->geometry().topLeft() +
                               centredPosition(screen->size(), fresh->frameGeometry().size()));
    // Hands this box to openBox(), which would otherwise make a second one.
    box_ = fresh;

    AboutBox& box = openBox();
    box.move(box.pos() + QPoint(37, -21));
    const QPoint moved = box.pos();
    QTest::mouseClick(okButton(box), Qt::LeftButton);
    QVERIFY(!box.isVisible());

    openBox();
    QCOMPARE(box.pos(), moved);
    QVERIFY(!box.discarded());
}

// discarded() tells the two ways of closing apart: true after the window's close control, false
// after OK, although the box is hidden in both cases.
void TstAboutBox::closeControlDiscards() {
    AboutBox& box = openBox();
    QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QVERIFY(box.discarded());
}

QTEST_MAIN(TstAboutBox)
#include "tst_aboutbox.moc"
