#pragma once

// Settles which windowing platform Qt starts on, before QApplication exists.
// Returns false when there is no display to show a window on at all; the
// program then has nothing to do.
bool ChooseDisplayPlatform(int argc, char* argv[]);
