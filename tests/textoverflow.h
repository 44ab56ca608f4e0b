// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Whether the fixed texts of a window are whole inside the boxes they were
// given, measured in each control's own font as it draws them.
#include "ui/twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QtMath>

// Empty when the text fits; else which control and by how much it does not.
inline QString overflow(const QWidget& control, const QString& text, QSize need, QSize box) {
    if (need.width() <= box.width() && need.height() <= box.height())
        return {};
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(control.objectName(), text)
        .arg(need.width())
        .arg(need.height())
        .arg(box.width())
        .arg(box.height());
}

inline int lineWidth(const QFont& font, const QString& text) {
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

// A label's text against the inside of its frame (a wrapping label's lines
// against its height), a button's caption without its access-key marker
// inside the room the style leaves within the bevel, a frame's caption, and
// every entry of a drop-down list in its edit field.
inline QString textOverflow(const QWidget& control) {
    const QFontMetrics metrics(control.font());
    const auto oneLine = [&](const QString& text, QSize box) {
        return overflow(control, text, QSize(lineWidth(control.font(), text), metrics.height()),
                        box);
    };

    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const QRect box = label->contentsRect();
        if (label->wordWrap())
            return overflow(control, label->text(),
                            metrics.boundingRect(box, Qt::TextWordWrap, label->text()).size(),
                            box.size());
        return oneLine(label->text(), box.size());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect box =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return oneLine(QString(button->text()).remove(QLatin1Char('&')), box.size());
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        // The caption sits inside the frame with a small indent on either side.
        return oneLine(frame->title(), QSize(frame->width() - 2 * px(120), frame->height()));
    }
    if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect box = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            const QString fault = oneLine(list->itemText(i), box.size());
            if (!fault.isEmpty())
                return fault;
        }
    }
    return {};
}
