// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

// F10 and the menu bar. F10 drops the first menu down with its first entry
// current, as a menu's access key does, so that a screen reader hears an
// entry at once. While the menus F10 opened are open, the bar holds the
// window's keyboard focus: Qt 6.4 gives the focus back to the window's focus
// widget for a moment whenever Left or Right goes from one open menu to the
// next, which a screen reader announces as that control in place of the new
// menu. Once every menu is closed and the bar has let go of the keyboard, the
// focus goes back to the control it came from.
class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    MenuBarKeys(QMenuBar& bar, QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openFirstMenu();
    void returnFocusLater();
    void returnFocus();

    QMenuBar& bar_;
    QWidget& window_;
    QPointer<QWidget> returnTo_;
};
