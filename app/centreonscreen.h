// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where a window of the given outer size goes to stand in the middle of the
// screen: half of each difference, worked in twips, remainder dropped, never clamped.
QPoint centredPosition(QSize screen, QSize window);

// Moves a window there, keeping its size. Each window does this once, when it is created.
void CentreOnScreen(QWidget& window);
