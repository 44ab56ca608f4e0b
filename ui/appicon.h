// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, drawn at the requested size from the same artwork.
QImage appIconImage(int size = 32);
// The icon of every window.
QIcon appIcon();
