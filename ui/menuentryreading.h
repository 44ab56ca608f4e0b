// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// Menu entries as screen readers read them: as Qt's own entries, and with
// their shortcut key where a reader looks for it. AT-SPI gives an entry's
// keys as one text of three fields, access key, full path and shortcut,
// parted by semicolons; Qt 6.4 gives the shortcut alone, which Orca takes for
// the first field and never says. Installed once, for the entries of every
// menu made after it.
void installMenuEntryReading();
