// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QFrame;
class QLabel;
class QMessageBox;
class QWidget;

// The parts the dialogs are drawn from, by their object names.

// A label that shows its text as written, never as rich text or with an
// access key.
QLabel* plainLabel(QWidget* parent, const char* name, const QString& text);

// A sunken horizontal rule from left to right, in twips, at one height.
QFrame* horizontalRule(QWidget* parent, const char* name, int left, int top, int right);

// A warning of Zonari's, by its object name: the warning icon, the program's
// name for a caption, OK alone, and its text shown as written.
void setUpWarning(QMessageBox& box, const char* name);
