// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/timelabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

namespace {

// What a screen reader is told of a time label: nothing to read, and not
// shown, so that its reviewing skips it as it skips decoration.
class SilentLabel : public QAccessibleWidget {
public:
    explicit SilentLabel(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* silentTimeLabels(const QString& className, QObject* object) {
    // Qt asks with each class name of the object in turn; the cast answers once.
    Q_UNUSED(className);
    if (auto* label = qobject_cast<TimeLabel*>(object))
        return new SilentLabel(label);
    return nullptr;
}

QChar widestDigit(const QFontMetricsF& metrics) {
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    return widest;
}

// The text with each run of digits as two widest digits: an hour or minutes
// never has more, and a one-digit hour becomes two within the day.
QString timeShape(const QString& text, QChar digit) {
    QString shape;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isDigit()) {
            shape += text.at(i);
            continue;
        }
        shape += digit;
        shape += digit;
        while (i + 1 < text.size() && text.at(i + 1).isDigit())
            ++i;
    }
    return shape;
}

} // namespace

TimeLabel::TimeLabel(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(silentTimeLabels);
        return true;
    }();
    Q_UNUSED(installed);
}

QSize TimeLabel::sizeNeeded(const QString& time) {
    if (widestDigit_.isNull())
        widestDigit_ = widestDigit(QFontMetricsF(font()));
    const QString shape = timeShape(time, widestDigit_);
    if (shape != measuredShape_) {
        measuredShape_ = shape;
        // Glyphs the label's face lacks come from a fallback face, which the
        // measure takes as the drawing does.
        const QFontMetricsF metrics(font());
        const QSize frame = size() - contentsRect().size() + QSize(2, 2) * margin();
        measured_ = QSize(qCeil(metrics.horizontalAdvance(shape)), qCeil(metrics.height())) + frame;
    }
    return measured_;
}

void TimeLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        widestDigit_ = QChar();
        measuredShape_.clear();
    }
    QLabel::changeEvent(event);
}
