// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/controlextent.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

// Finds what a label's font or a group box's style takes up on screen, reading the widgets without
// changing them.
QRect drawnRect(const QWidget& control) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    // Anything other than a label, and a label with no text, counts with its whole box.
    if (!label || label->text().isEmpty())
        return control.geometry();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect text =
        QFontMetrics(label->font()).boundingRect(label->contentsRect(), flags, label->text());
    // The text was measured from the label's own corner: text at (0, 5) in a label at (100, 40)
    // lands at (100, 45).
    return text.translated(label->pos());
}

QRect frameInside(const QGroupBox& frame) {
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.lineWidth = 1;
    // The title is listed so that the style can leave room for it above the contents.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = frame.alignment();
    return frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                         &frame);
}
