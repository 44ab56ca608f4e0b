// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/citylabel.h"

#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

CityLabel::CityLabel(QWidget* parent) : QLabel(parent) {
    // Tab goes from row to row; nothing else in the main window takes the focus.
    setFocusPolicy(Qt::TabFocus);
}

void CityLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

// The focus shows once the keyboard has moved it, as on the dialogs' buttons;
// a mouse user's window keeps its drawn look.
void CityLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
