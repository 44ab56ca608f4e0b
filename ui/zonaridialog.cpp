// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/zonaridialog.h"

#include "ui/appfont.h"
#include "ui/appicon.h"
#include "ui/focusring.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>

#include <xcb/xcb.h>

ZonariDialog::ZonariDialog(QWidget* parent, QSize clientSize, const QString& caption)
    : QDialog(parent, DialogFrame) {
    setWindowTitle(caption);
    setWindowIcon(appIcon());
    setFont(appFont());
    setFixedSize(clientSize);
    setModal(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && now->window() == this)
            markFocus(now);
    });
}

// Qt gives an opening dialog's focus to its control before the window is
// active, without a word of it; the mark goes there at once.
void ZonariDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QWidget* focused = focusWidget(); focused && focused != this)
        markFocus(focused);
}

void ZonariDialog::markFocus(QWidget* focused) {
    if (!focusRing_)
        focusRing_ = new FocusRing(this);
    focusRing_->setWidget(focused);
}

void ZonariDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    discard();
}

// Another X client may destroy the dialog's window outright (xdotool
// windowclose, a misbehaving window manager); Qt keeps the dialog open for a
// window that is gone, and its modal wait would shut the main window out for
// good. That counts as the frame's close control: the dialog is discarded.
bool ZonariDialog::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
            static_cast<const xcb_destroy_notify_event_t*>(message)->window == winId() &&
            isVisible())
            // Later, once Qt is done with the event: it still refers to the window.
            QMetaObject::invokeMethod(this, &ZonariDialog::discard, Qt::QueuedConnection);
    }
    return QDialog::nativeEvent(eventType, message, result);
}

void ZonariDialog::discard() {
    discarded_ = true;
    done(QDialog::Rejected);
}
