// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class QByteArray;
class QWidget;
struct xcb_connection_t;

// Changes the main window's caption as cheaply as X11 allows, all day while
// it is minimized (app/x11caption.cpp says how); on any other platform, or
// before the window has a native window, it only changes it. Made before the
// window is first shown, so that it sees every mapping of it.
class X11Caption : public QAbstractNativeEventFilter {
public:
    explicit X11Caption(QWidget& window);
    ~X11Caption() override;
    X11Caption(const X11Caption&) = delete;
    X11Caption& operator=(const X11Caption&) = delete;

    // The main window's caption batch: runs the change that writes the
    // caption through Qt.
    void change(const std::function<void()>& write);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t nativeWindow() const;
    bool knowSelection(std::uint32_t native);
    bool resolveAtoms();
    bool goQuiet(std::uint32_t native);
    std::uint32_t quietMask() const;
    void listenAgain();

    QWidget& window_;
    xcb_connection_t* connection_ = nullptr;
    // The native window the figures below are about, and the events Qt
    // selected on it.
    std::uint32_t known_ = 0;
    std::uint32_t selected_ = 0;
    // As the window's own map and unmap notifications last told.
    bool mapped_ = false;
    // The native window whose WM_STATE Qt has been told of at least once.
    std::uint32_t heardState_ = 0;
    bool quiet_ = false;
    // Asked as the filter is made, their answers read when first needed.
    unsigned int wmStateCookie_ = 0;
    unsigned int frameExtentsCookie_ = 0;
    bool atomsAsked_ = false;
    std::uint32_t wmStateAtom_ = 0;
    std::uint32_t frameExtentsAtom_ = 0;
};
