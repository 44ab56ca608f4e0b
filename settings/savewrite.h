// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingsfile.h"

#include <QByteArrayView>

#include <sys/types.h>

// What both ways of saving write with: the system calls behind the test
// seam (setSettingsIo), and the points a crash test stops at.

// From the file's start, carried on after a write that stops short; 0 or
// the error, and in done how many bytes were written. Straight to the
// descriptor, so that a full disk is seen and never taken for success.
int writeFromStart(int fd, QByteArrayView bytes, qsizetype& done);

// The file cut to length; 0 or the error.
int cutTo(int fd, off_t length);

// The file's bytes flushed to the disk; 0 or the error.
int synced(int fd);

// Tells the step hook, when a test set one, that the save got this far.
void reached(SaveStep step);
