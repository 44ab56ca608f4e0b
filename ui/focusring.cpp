// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/focusring.h"

#include "ui/focusmark.h"

#include <QPainter>

// The frame stands in the control's parent, a style's focus-frame margin
// (two pixels in Fusion and Windows) outside the control, and is masked to
// that margin; the mark takes its outer pixel, so a pixel of background
// parts it from the control.
void FocusRing::paintEvent(QPaintEvent*) {
    if (!widget() || !parentWidget())
        return;
    QPainter painter(this);
    drawFocusMark(painter, rect(), parentWidget()->palette());
}
