// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

// The icon of every window, at 16, 32, 48 and 64 pixels.
QIcon appIcon();
