// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>

// A row's hour or minutes. A screen reader hears the time with the row's city
// (the city label carries the whole row), so these two stay silent to it:
// said alone, "14" or ":05" tells nothing, and said again, the row thrice.
class TimeLabel : public QLabel {
    Q_OBJECT
public:
    explicit TimeLabel(QWidget* parent = nullptr);

    // The room that every time shaped like the given one needs: each number
    // as two of the face's widest digits, so that a label fitted once holds
    // the whole day, and the face's line. Measured once for each shape.
    QSize sizeNeeded(const QString& time);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString measuredShape_;
    QSize measured_;
    QChar widestDigit_;
};
