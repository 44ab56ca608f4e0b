// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>

// The program's icon, drawn at the requested size from the same artwork.
// Painting needs no application object, so the build's own tool draws with it.
QImage appIconImage(int size = 32);
