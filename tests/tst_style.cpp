// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/zonaristyle.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Checks that ZonariStyle laid over Fusion draws the same pixels as plain Fusion, first for single
// icons, then for a menu bar that shows its overflow button. Each test asks here for two separate
// Fusion instances, keeps one as the reference and gives the other up to ZonariStyle with
// release(). What the two draw is then compared as images.
std::unique_ptr<QStyle> desktopStyle() {
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

// A menu bar too narrow for its menus, so that it shows its overflow button.
std::unique_ptr<QMenuBar> crampedMenuBar(QStyle* style) {
    auto bar = std::make_unique<QMenuBar>();
    // setStyle does not take ownership, so the style must outlive the bar. The test declares its
    // styles before its bars, which are therefore destroyed first.
    bar->setStyle(style);
    for (const char* title : {"&File", "&Options", "&Help"})
        bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Entry"));
    bar->setFixedWidth(70);
    bar->show();
    return bar;
}

} // namespace

class TstStyle : public QObject {
    Q_OBJECT
private slots:
    void standardIconsDrawAsTheDesktopStyles_data();
    void standardIconsDrawAsTheDesktopStyles();
    void overflowingMenuBarLooksTheSame();
};

void TstStyle::standardIconsDrawAsTheDesktopStyles_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("pixels");
    // The enum value travels through the table as an int and is cast back in the test.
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
    const ZonariStyle zonari(desktopStyle().release());

    const QIcon expected = plain->standardIcon(pixmap);
    const QIcon icon = zonari.standardIcon(pixmap);
    // Two null icons would compare equal in size and image, so this check must come first.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(QSize(pixels, pixels)), expected.actualSize(QSize(pixels, pixels)));
    QCOMPARE(icon.pixmap(pixels).toImage(), expected.pixmap(pixels).toImage());
    // A copy of the icon, as a button keeps, draws the same.
    const QIcon copy = icon;
    QCOMPARE(copy.pixmap(pixels).toImage(), expected.pixmap(pixels).toImage());
}

void TstStyle::overflowingMenuBarLooksTheSame() {
    const std::unique_ptr<QStyle> plain = desktopStyle();
    ZonariStyle zonari(desktopStyle().release());
    const std::unique_ptr<QMenuBar> expected = crampedMenuBar(plain.get());
    const std::unique_ptr<QMenuBar> bar = crampedMenuBar(&zonari);
    QVERIFY(QTest::qWaitForWindowExposed(expected.get()));
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    // Qt gives the overflow button this object name. Without a visible one, the two grabs could
    // match while neither showed the icon under test.
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow && overflow->isVisible());
    QCOMPARE(bar->grab().toImage(), expected->grab().toImage());
}

QTEST_MAIN(TstStyle)
#include "tst_style.moc"
