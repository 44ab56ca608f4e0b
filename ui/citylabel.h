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

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
