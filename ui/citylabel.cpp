// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/citylabel.h"

#include "ui/focusmark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

namespace {

// Qt's QLabel (6.4 and 6.8 alike) gives a label that can take the focus a
// text control with its own text document, for selecting or following links
// by keyboard, as it is polished, on every setText() and whenever it gets the
// focus, even for plain text with no interaction at all; that costs more at
// start-up than the rest of the window's labels together, a font engine of
// its own included. A city name is plain text that nobody edits or selects,
// so the label is without a focus policy for the first two, and its focus
// comes in past QLabel's handler: it then draws its text itself, as every
// other label does.
template <typename Call> void withoutFocusPolicy(QLabel& label, Call call) {
    const Qt::FocusPolicy policy = label.focusPolicy();
    label.setFocusPolicy(Qt::NoFocus);
    const auto restore = qScopeGuard([&] { label.setFocusPolicy(policy); });
    call();
}

// Enter (either one) or the space bar on its own, as a button takes them.
bool isActivationKey(const QKeyEvent& event) {
    const bool key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
                     event.key() == Qt::Key_Space;
    return key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

CityLabel::CityLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Room for the focus mark at the name's start, so it never runs through
    // the first letter.
    setContentsMargins(2, 0, 0, 0);
    // Tab goes from row to row; nothing else in the main window takes the focus.
    setFocusPolicy(Qt::TabFocus);
}

void CityLabel::setCityName(const QString& name) {
    withoutFocusPolicy(*this, [&] { setText(name); });
}

bool CityLabel::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        bool handled = false;
        withoutFocusPolicy(*this, [&] { handled = QLabel::event(event); });
        return handled;
    }
    return QLabel::event(event);
}

void CityLabel::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event); // not QLabel's, which builds the text control
}

void CityLabel::focusOutEvent(QFocusEvent* event) {
    pressedKey_ = 0;
    QFrame::focusOutEvent(event);
}

// The row answers the key as it comes up, and only a key that went down
// here: the Enter that chose a city in the picker comes up once the focus
// is back on a row, and a key held down repeats into the picker the first
// press opened, where Enter or the space bar would press its focused button.
void CityLabel::keyPressEvent(QKeyEvent* event) {
    if (!isActivationKey(*event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        pressedKey_ = event->key();
}

void CityLabel::keyReleaseEvent(QKeyEvent* event) {
    if (!isActivationKey(*event)) {
        QLabel::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || event->key() != pressedKey_)
        return;
    pressedKey_ = 0;
    emit activated();
}

void CityLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit activated();
}

// The focused row is always marked, from the start on and whether the focus
// came by keyboard or mouse, in a colour that stands out from the window in
// light and dark palettes alike.
void CityLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    drawFocusMark(painter, rect(), palette());
}
