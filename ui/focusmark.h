// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QPalette>

class QPainter;
class QRect;

// How far apart two colours read, as the ratio of their relative luminances
// (each plus 0.05): 1 for the same colour, 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast a focus mark keeps against what it is drawn on.
constexpr double FocusMarkContrast = 3.0;

// The colour of a focus mark over the palette's background role, taken from
// the palette: its highlight where that stands out from the background by
// FocusMarkContrast, else the text colour that goes with the background
// (WindowText over Window, Text over Base, ButtonText over Button), which any
// usable palette sets far apart from it.
QColor focusMarkColour(const QPalette& palette, QPalette::ColorRole background = QPalette::Window);

// A solid frame one logical pixel wide, rounded to whole device pixels, on
// the whole device pixels just inside the rectangle, in focusMarkColour.
void drawFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette,
                   QPalette::ColorRole background = QPalette::Window);
