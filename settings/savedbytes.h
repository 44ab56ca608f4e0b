// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

// The bytes the repair writes: the default file.
QByteArray defaultFileBytes();

// The bytes a save writes for the seven items, a line without a field
// getting its fixed text.
QByteArray savedFileBytes(const QStringList& items);
