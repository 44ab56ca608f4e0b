// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// Ends a Qt program the first time its event loop is about to wait after a
// window of it has been exposed (and so painted): loaded with LD_PRELOAD into
// a program run under callgrind, it makes the count of instructions "from exec
// to the first idle event loop" of scripts/bench, the same for any program
// and free of the timing that a wall clock carries. The program's own code is
// untouched; the hook comes in through Qt's start-up routines.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <unistd.h>

namespace {

class FirstIdle : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!exposed_ && event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            exposed_ = true;
            // The exposure is handled (painted) before the loop can wait again.
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    this, [] { _exit(0); });
        }
        return false;
    }

private:
    bool exposed_ = false;
};

void watchForFirstIdle() {
    QCoreApplication::instance()->installEventFilter(new FirstIdle);
}

// Runs as the library is loaded, before the program's main(); Qt calls the
// routine once the application object exists.
[[maybe_unused]] const bool Registered = [] {
    qAddPreRoutine(watchForFirstIdle);
    return true;
}();

} // namespace
