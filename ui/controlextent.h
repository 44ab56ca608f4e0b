// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRect>

class QGroupBox;
class QWidget;

// Where a control draws, in its parent's coordinates: a label only where its
// text is, since the rest of its box is transparent.
QRect drawnRect(const QWidget& control);

// The inside of a frame as its style draws it, under the title and within
// the border.
QRect frameInside(const QGroupBox& frame);
