// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

// Makes the window's first showing a minimized one, so that it never
// appears in its normal state first.
void prepareIconicStart(QWidget& window);
