// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>

// A row's city name: the one label of a row that answers a double-click, and
// the one a keyboard or screen-reader user moves to, to hear the row.
class CityLabel : public QLabel {
    Q_OBJECT
public:
    explicit CityLabel(QWidget* parent = nullptr);

    // The name the row shows, as plain text. Use this rather than setText(),
    // which on a label that takes the focus builds a whole text document.
    void setCityName(const QString& name);

signals:
    // Double-clicked, or Enter or the space bar pressed while it has the focus.
    void activated();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int pressedKey_ = 0; // the Enter or space bar pressed here and not yet let go
};
