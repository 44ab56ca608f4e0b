// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFocusFrame>

// The dialogs' focus mark: a ring just outside the focused control, on the
// window's own background, in the focus mark colour. Every focused control
// shows it, whatever its style draws (or leaves out: a list with no current
// item, a button that got the focus without a key), from the dialog's opening
// on. Being Qt's focus frame, it is no control of its own to a screen reader.
class FocusRing : public QFocusFrame {
    Q_OBJECT
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};
