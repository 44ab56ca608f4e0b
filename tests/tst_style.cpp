// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/zonaristyle.h"

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "focuscontrast.h"

namespace {

// A new instance at each call, owned by the caller, so that one can be handed to a ZonariStyle
// while another stays untouched for comparison. Fusion comes with Qt itself, which keeps the
// result independent of the desktop the test runs on.
std::unique_ptr<QStyle> desktopStyle() {
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

// A menu bar too narrow for its menus, so that it shows its overflow button.
std::unique_ptr<QMenuBar> crampedMenuBar(QStyle* style) {
    // setStyle does not take ownership, so the style must outlive the bar returned.
    auto bar = std::make_unique<QMenuBar>();
    bar->setStyle(style);
    for (const char* title : {"&File", "&Options", "&Help"})
        bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Entry"));
    // Far less than three titles need, and fixed so that showing the bar cannot widen it.
    bar->setFixedWidth(70);
    bar->show();
    return bar;
}

// A window with a menu bar in the style and a button that has the focus.
struct BarWindow {
    // The style must outlive this window. The button takes the focus so that the bar starts
    // without it and a later hasFocus() on the bar means something.
    explicit BarWindow(QStyle* style) {
        bar = window.menuBar();
        bar->setStyle(style);
        for (const char* title : {"&File", "&Options", "&Help"})
            bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Entry"));
        auto* button = new QPushButton(QStringLiteral("Button"));
        window.setCentralWidget(button);
        window.resize(300, 100);
        window.show();
        button->setFocus();
    }
    // Counts from 0 in the order added, so 1 is "&Options".
    QAction* title(int index) const { return bar->actions().at(index); }

    QMainWindow window;
    QMenuBar* bar = nullptr;
};

// The two ways for the keyboard to get into the menu bar with no menu left open.
enum class Into { EscapeInMenu, LoneAlt };

} // namespace

// Lets a test column hold the enum in a QVariant. It has to stand at global scope, after the type
// and before its use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Into)

class TstStyle : public QObject {
    Q_OBJECT
private slots:
    void standardIconsDrawAsTheDesktopStyles_data();
    void standardIconsDrawAsTheDesktopStyles();
    void overflowingMenuBarLooksTheSame();
    void menuBarFocusIsMarked_data();
    void menuBarFocusIsMarked();
};

// The overflow icon is taken at two sizes so that a picture made for one size only would be
// noticed; the warning icon stands for those other than the overflow icon.
void TstStyle::standardIconsDrawAsTheDesktopStyles_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("pixels");
    QTest::newRow("menu bar overflow icon, 16 px")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 16;
    QTest::newRow("menu bar overflow icon, 32 px")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 32;
    QTest::newRow("another icon, passed through") << int(QStyle::SP_MessageBoxWarning) << 32;
}

// The icon read on first use is the one the desktop's style gives.
void TstStyle::standardIconsDrawAsTheDesktopStyles() {
    QFETCH(int, which);
    QFETCH(int, pixels);
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    const std::unique_ptr<QStyle> plain = desktopStyle();
    // release() hands the inner style over, so it must be a different instance from plain, which
    // its unique_ptr deletes.
    const ZonariStyle zonari(desktopStyle().release());

    const QIcon expected = plain->standardIcon(pixmap);
    const QIcon icon = zonari.standardIcon(pixmap);
    // Two null icons would compare equal in size and image, and the checks below would pass with
    // nothing drawn.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(QSize(pixels, pixels)), expected.actualSize(QSize(pixels, pixels)));
    QCOMPARE(icon.pixmap(pixels).toImage(), expected.pixmap(pixels).toImage());
    // A copy of the icon, as a button keeps, draws the same.
    const QIcon copy = icon;
    QCOMPARE(copy.pixmap(pixels).toImage(), expected.pixmap(pixels).toImage());
}

void TstStyle::overflowingMenuBarLooksTheSame() {
    // Both styles are declared before the bars, so the bars that use them are destroyed first.
    const std::unique_ptr<QStyle> plain = desktopStyle();
    ZonariStyle zonari(desktopStyle().release());
    const std::unique_ptr<QMenuBar> expected = crampedMenuBar(plain.get());
    const std::unique_ptr<QMenuBar> bar = crampedMenuBar(&zonari);
    QVERIFY(QTest::qWaitForWindowExposed(expected.get()));
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    // Qt's own object name for the overflow button. Its being visible shows that the bar really is
    // too narrow; otherwise the images could match without the icon in them.
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow && overflow->isVisible());
    QCOMPARE(bar->grab().toImage(), expected->grab().toImage());
}

// Each of the three palettes is tried with both ways in, which makes six rows.
void TstStyle::menuBarFocusIsMarked_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<Into>("into");
    const std::pair<const char*, QPalette> palettes[] = {{"light", lightPalette()},
                                                         {"qt6ct darker", darkerPalette()},
                                                         {"high contrast", highContrastPalette()}};
    for (const auto& [name, palette] : palettes) {
        QTest::addRow("%s, Escape in the open menu", name) << palette << Into::EscapeInMenu;
        QTest::addRow("%s, a lone Alt", name) << palette << Into::LoneAlt;
    }
}

// With the keyboard in the menu bar and no menu open, the title it is on
// carries the focus mark, and only that one.
void TstStyle::menuBarFocusIsMarked() {
    QFETCH(QPalette, palette);
    QFETCH(Into, into);
    // Comes before the style and the window, so that both are created with the palette already in
    // use.
    const PaletteInUse inUse(palette);
    ZonariStyle zonari(desktopStyle().release());
    BarWindow shown(&zonari);
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));

    if (into == Into::EscapeInMenu) {
        // Opens the Options menu. Escape then goes to that menu and not to the bar: it closes the
        // menu but leaves the keyboard on the title.
        shown.bar->setActiveAction(shown.title(1));
        QMenu* menu = shown.title(1)->menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    } else {
        // Press and release with no other key between, sent to the button that has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    }
    // The focus may move only once events have been handled, so this retries rather than checking
    // once.
    QTRY_VERIFY(shown.bar->hasFocus());
    QAction* current = shown.bar->activeAction();
    QVERIFY(current);

    const QImage grab = shown.bar->grab().toImage();
    const QColor background = palette.color(QPalette::Window);
    // Measures the title's ring against the palette's window colour; weakPixels counts those with
    // a contrast under 3:1, so a full mark has none.
    const RingContrast mark = ringContrast(grab, shown.bar->actionGeometry(current), background);
    QVERIFY2(mark.weakPixels == 0,
             qPrintable(QStringLiteral("%1 of %2 pixels under 3:1, weakest %3:1")
                            .arg(mark.weakPixels)
                            .arg(mark.pixels)
                            .arg(mark.weakest, 0, 'f', 2)));
    for (QAction* other : shown.bar->actions()) {
        if (other == current)
            continue;
        // The reverse check: every ring pixel must be weak, say 200 of 200, as a single one at 3:1
        // or more would be a trace of a mark on the wrong title.
        const RingContrast unmarked =
            ringContrast(grab, shown.bar->actionGeometry(other), background);
        QCOMPARE(unmarked.weakPixels, unmarked.pixels);
    }
}

QTEST_MAIN(TstStyle)
#include "tst_style.moc"
