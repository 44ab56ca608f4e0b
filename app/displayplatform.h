// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Settles which windowing platform Qt starts on, before QApplication exists.
// Returns why there is no display to show a window on, or null when there is
// one; without one the program has nothing to do.
const char* chooseDisplayPlatform(int argc, char* argv[]);
