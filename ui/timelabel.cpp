// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/timelabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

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

} // namespace

TimeLabel::TimeLabel(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(silentTimeLabels);
        return true;
    }();
    Q_UNUSED(installed);
}
