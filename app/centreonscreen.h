// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QSize>

class FrameRequest;
class QWidget;

// Where a window of the given outer size goes to stand in the middle of the
// screen: half of each difference, worked in twips, remainder dropped, never clamped.
QPoint centredPosition(QSize screen, QSize window);

// Moves a window there, keeping its size. Each window does this once, when it is created.
// With no output switched on, no screen has any room: the window goes to the
// desktop's corner instead. The first window of all reads its frame from the
// request it made when it began to be built, or asks now where it made none.
void CentreOnScreen(QWidget& window, const FrameRequest* askedFrame = nullptr);

// Centres the window again whenever the screens change (an output switched on
// or off, a screen added, removed or resized) and leave no screen showing its
// caption, or when it was placed while no screen had room.
void keepOnScreen(QWidget& window);
