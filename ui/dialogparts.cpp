// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/dialogparts.h"

#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>

// Makes the pieces dialogs share. The label and the rule become children of the given parent,
// which deletes them with itself; the message box stays the caller's, who still gives it its text
// and shows it.
QLabel* plainLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* horizontalRule(QWidget* parent, const char* name, int left, int top, int right) {
    auto* rule = new QFrame(parent);
    rule->setObjectName(QLatin1String(name));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // Both ends are converted before subtracting, so the right end falls exactly on px(right); the
    // 2 is already in pixels.
    rule->setGeometry(px(left), px(top), px(right) - px(left), 2);
    return rule;
}

void setUpWarning(QMessageBox& box, const char* name) {
    box.setObjectName(QLatin1String(name));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Zonari"));
    box.setStandardButtons(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
}
