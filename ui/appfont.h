// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>

// The program's face at the given size: "MS Sans Serif" where the system has
// it, else Liberation Sans, which keeps its metrics closest.
QFont appFont(qreal pointSize = 8.25, bool bold = true);
