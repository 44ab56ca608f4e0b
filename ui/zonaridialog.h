// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QPointer>

class FocusRing;
class QCloseEvent;
class QShowEvent;

// The frame of Zonari's dialogs and messages: a title bar with only a close
// control.
inline constexpr Qt::WindowFlags DialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;

// What the program's three dialogs share: a fixed frame with only a close
// control, the program's icon and font, Escape bound to nothing, their own
// buttons hiding them so they reopen as they were left, and the frame's close
// control discarding them so the next opening creates them afresh, and a
// focus mark that can always be seen.
class ZonariDialog : public QDialog {
    Q_OBJECT
public:
    // True once the frame's close control has discarded the dialog; its opener
    // then deletes it and creates a new one at the next opening.
    bool discarded() const { return discarded_; }

protected:
    ZonariDialog(QWidget* parent, QSize clientSize, const QString& caption);

    // Escape reaches QDialog as reject(): nothing is bound to it here.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    // A dialog's own button puts it away without discarding it.
    void putAway() { accept(); }

private:
    void discard();
    void markFocus(QWidget* focused);

    bool discarded_ = false;
    QPointer<FocusRing> focusRing_;
};
