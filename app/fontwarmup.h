// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <thread>

// Reads the desktop's font configuration on a thread of its own while the
// main thread starts Qt and connects to the display. The first font a window
// asks for has Qt read that configuration (fontconfig's FcInit), the largest
// single step of starting up, and one that needs nothing of Qt's; read
// beside the connection, it is ready when the main window wants its face,
// and Qt's own FcInit finds it done. Made before QApplication, while the
// program has no other thread; wait() returns once the configuration is
// read, and the object waits for it at the latest as it goes.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void wait();

private:
    std::thread reader_;
};

// The environment with DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN moved to
// its end, the other entries in their order: a new array, ended by a null
// entry, of the same strings.
char** startupVariablesLast(char* const* environment);

// Makes the process's environment that array. Qt removes those two
// variables as it starts; removing an entry moves every later one down a
// place, so that a reader on another thread (fontconfig looking up HOME)
// could step over a variable it then never finds. Removing the last entry
// moves nothing.
void keepStartupVariablesLast();
