// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <vector>

// Which windowing platform Qt is to start on, settled before QApplication
// exists: `name` is the platform Qt is told to use, null where Qt is left to
// its own choice; `missing` says why there is no display to show a window on,
// null when there is one. Without one the program has nothing to do.
struct DisplayPlatform {
    const char* name = nullptr;
    const char* missing = nullptr;
};

DisplayPlatform chooseDisplayPlatform(int argc, char* argv[]);

// The command line QApplication is given: the program's own, with
// "-platform NAME" after the program's name where a platform was chosen.
// The choice travels as Qt's own option, not in QT_QPA_PLATFORM, so that the
// programs Zonari starts (the help viewer, a browser) inherit the user's
// environment unchanged. Qt keeps argc and argv by reference, so this must
// outlive QApplication.
class PlatformArguments {
public:
    PlatformArguments(int argc, char* argv[], const char* platform);
    PlatformArguments(const PlatformArguments&) = delete;
    PlatformArguments& operator=(const PlatformArguments&) = delete;

    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }

private:
    QByteArray option_;
    QByteArray platform_;
    std::vector<char*> argv_;
    int argc_ = 0;
};
