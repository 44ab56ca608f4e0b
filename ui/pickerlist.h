// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QListWidget>

class QKeyEvent;

// lstBox, the city picker's list: three columns at a time, items running down
// each column and on into the next, scrolled sideways. It tells its dialog two
// things: an item was chosen (by mouse, key or program, the one still selected
// included), and the user asked to proceed with the selection (Enter, or a
// double-click anywhere in the list, beside the items too). Enter is the
// list's own command and stops here, so it never reaches the dialog's default
// button as a second one.
class PickerList : public QListWidget {
    Q_OBJECT
public:
    explicit PickerList(QWidget* parent);

    // The width one entry takes, the margins the list draws around its text
    // included, whether or not the entry is in the list now.
    int entryWidth(const QString& text) const;

    // Shows a new page of these names, which is also a new search, with no
    // item current or selected.
    void showItems(QStringList texts);

signals:
    void itemChosen();
    void proceedAsked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void fitColumns();
};
