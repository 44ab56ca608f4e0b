// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "settings/settingstarget.h"

// How long start-up or a save waits for another Zonari's save of the same
// file to end: a save takes milliseconds, so only a program that keeps the
// file locked waits this long, and no window ever hangs on it.
inline constexpr int SettingsLockWaitMs = 2000;

// Opens the regular file the target found and locks the file itself (every
// name of it, hard links too) against other Zonaris: shared for O_RDONLY,
// which start-up reads under, exclusive otherwise, which a save writes
// under. A save by rename puts a new file under the name while others wait
// for the old one, so the lock counts only once the name still leads to the
// locked file; until then the target is found again, and may come back as
// no regular file at all (file then stays closed). 0, the open's error, or
// EWOULDBLOCK when the file stayed locked for the whole wait. Where the file
// system has no locks, the file is opened without one.
int openLocked(SettingsTarget& target, int flags, FileDescriptor& file);
