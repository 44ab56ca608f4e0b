// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/menubarkeys.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

QAction* firstEntry(const QMenu& menu) {
    for (QAction* entry : menu.actions()) {
        if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled())
            return entry;
    }
    return nullptr;
}

} // namespace

MenuBarKeys::MenuBarKeys(QMenuBar& bar, QWidget& window)
    : QObject(&window), bar_(bar), window_(window) {
    auto* key = new QAction(&window);
    key->setShortcut(QKeySequence(Qt::Key_F10));
    window.addAction(key);
    connect(key, &QAction::triggered, this, &MenuBarKeys::openFirstMenu);
    // The bar lets go of the keyboard on a key (Escape, a lone Alt) or as a
    // menu closes (an entry chosen, a click elsewhere); each time, Qt is done
    // with it only once the event has been handled.
    bar.installEventFilter(this);
    for (QAction* title : bar.actions()) {
        if (QMenu* menu = title->menu())
            connect(menu, &QMenu::aboutToHide, this, &MenuBarKeys::returnFocusLater);
    }
}

void MenuBarKeys::openFirstMenu() {
    if (bar_.actions().isEmpty())
        return;
    QAction* title = bar_.actions().constFirst();
    if (QWidget* focus = window_.focusWidget(); focus != &bar_)
        returnTo_ = focus;
    bar_.setFocus(Qt::MenuBarFocusReason);
    bar_.setActiveAction(title);
    if (QMenu* menu = title->menu(); menu && menu->isVisible())
        menu->setActiveAction(firstEntry(*menu));
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &bar_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        returnFocusLater();
    return QObject::eventFilter(watched, event);
}

void MenuBarKeys::returnFocusLater() {
    if (returnTo_)
        QTimer::singleShot(0, this, &MenuBarKeys::returnFocus);
}

// The window's own focus widget is asked, not the application's: an entry
// that opens a dialog has the dialog active by the time this runs, and the
// control takes the focus again when the window is active again.
void MenuBarKeys::returnFocus() {
    if (!returnTo_ || bar_.activeAction())
        return;
    if (window_.focusWidget() == &bar_)
        returnTo_->setFocus(Qt::MenuBarFocusReason);
    returnTo_ = nullptr;
}
