// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Whether a window's controls stand clear of each other and of the frames
// that hold them, as the style draws them.
#include "ui/controlextent.h"

#include <QApplication>
#include <QGroupBox>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

inline QList<QWidget*> namedChildren(const QWidget& parent) {
    QList<QWidget*> named;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            named << child;
    }
    return named;
}

// Every fault found: controls outside the window or their frame's inside, or
// over each other.
inline QStringList layoutFaults(const QWidget& window) {
    QStringList faults;
    const auto clear = [&faults](const QWidget& parent, const QRect& room) {
        const QList<QWidget*> children = namedChildren(parent);
        for (int i = 0; i < children.size(); ++i) {
            const QRect ink = drawnRect(*children[i]);
            if (!room.contains(ink))
                faults << QStringLiteral("%1 leaves %2")
                              .arg(children[i]->objectName(), parent.objectName());
            for (int j = i + 1; j < children.size(); ++j) {
                if (ink.intersects(drawnRect(*children[j])))
                    faults << QStringLiteral("%1 over %2")
                                  .arg(children[i]->objectName(), children[j]->objectName());
            }
        }
    };
    clear(window, window.rect());
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>())
        clear(*frame, frameInside(*frame));
    return faults;
}

// Makes a style the application's for as long as it lives.
class StyleInUse {
public:
    explicit StyleInUse(const QString& name) : before_(QApplication::style()->name()) {
        QApplication::setStyle(QStyleFactory::create(name));
    }
    ~StyleInUse() { QApplication::setStyle(QStyleFactory::create(before_)); }
    StyleInUse(const StyleInUse&) = delete;
    StyleInUse& operator=(const StyleInUse&) = delete;

private:
    QString before_;
};
