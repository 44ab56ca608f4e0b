// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/pickerlist.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// The keys that move to an item or choose it: arrows, Home, End, the page
// keys, the space bar and the letters of a search.
bool choosesItem(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        return true;
    default:
        return !event.text().isEmpty() && event.text().at(0).isPrint();
    }
}

bool isEnter(const QKeyEvent& event) {
    const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return enterKey && !(event.modifiers() & chords);
}

} // namespace

PickerList::PickerList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);

    // A new item selected is an item chosen; the one still selected is
    // chosen again by the key or click that lands on it (see the handlers).
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!selectedItems().isEmpty())
            emit itemChosen();
    });
}

int PickerList::entryWidth(const QString& text) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

// Each page's names are sorted by the user's locale, so the list reads as a
// dictionary does and not in character codes.
//
// A new page is shown in the items that are there (renamed, the surplus
// taken away, the shortfall added), not in new ones: a screen reader's focus
// is on the item the user chose from, and an item that goes is an object the
// reader loses, so that it takes the new page for a focus from nowhere and
// says the whole window around it. The current item is the one kept where
// the page has fewer.
//
// Qt joins the letters typed within its input interval, also across a new
// page, so "eu", Enter, "os" typed briskly would look for "euos". A search
// for nothing starts Qt's afresh; it lands on an item, so the page ends with
// none current and none selected, as the user has chosen none of its items.
void PickerList::showItems(QStringList texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    const QSignalBlocker quiet(this);
    const QListWidgetItem* kept = currentItem();
    while (count() > int(texts.size())) {
        const int last = count() - 1;
        delete takeItem(item(last) == kept && last > 0 ? last - 1 : last);
    }
    for (int row = 0; row < count(); ++row)
        item(row)->setText(texts.at(row));
    for (qsizetype row = count(); row < texts.size(); ++row)
        addItem(texts.at(row));
    keyboardSearch(QString());
    selectionModel()->clear();
}

void PickerList::keyPressEvent(QKeyEvent* event) {
    if (isEnter(*event)) {
        event->accept();
        emit proceedAsked();
        return;
    }
    // Qt makes an item current without selecting it (the first one, when
    // the list gets the focus); a move from there would skip it or, on
    // that very item, do nothing. With nothing selected, a move starts
    // from before the first item.
    if (selectedItems().isEmpty()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        // The space bar chooses the item it is on; before the first
        // item, that is the first.
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && count() > 0) {
            event->accept();
            setCurrentRow(0); // selects it, and the selection tells the dialog
            return;
        }
    }
    // A key that lands on another item changes the selection, which tells
    // the dialog itself; only the item already selected needs telling.
    const QList<QListWidgetItem*> before = selectedItems();
    QListWidget::keyPressEvent(event);
    if (choosesItem(*event) && currentItem() && currentItem()->isSelected() &&
        selectedItems() == before)
        emit itemChosen();
}

// A click on the item that is still selected from an earlier opening
// chooses it again, although Qt sees no change of selection.
void PickerList::mousePressEvent(QMouseEvent* event) {
    const QList<QListWidgetItem*> before = selectedItems();
    QListWidget::mousePressEvent(event);
    const QListWidgetItem* pressed = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed && pressed->isSelected() &&
        selectedItems() == before)
        emit itemChosen();
}

// Qt tells of a double-click on an item only; beside the items, or on a page
// with none, the list still proceeds with what it holds selected, as Enter
// does. Qt's own handling runs first, so the selection is the one the
// double-click's press left.
void PickerList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit proceedAsked();
}

// No current item shows no focus frame on an item the user has not chosen.
void PickerList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (selectedItems().isEmpty())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// From no current item Qt goes to the first one for every move; End goes to
// the last.
QModelIndex PickerList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (!currentIndex().isValid() && action == MoveEnd && count() > 0)
        return model()->index(count() - 1, 0);
    return QListWidget::moveCursor(action, modifiers);
}

void PickerList::resizeEvent(QResizeEvent* event) {
    fitColumns();
    QListWidget::resizeEvent(event);
}

// A single-choice list keeps its one selected item: a click beside the
// items, or Ctrl with a click or with the space bar, would otherwise leave
// it with none while the labels and buttons still speak of the old one.
QItemSelectionModel::SelectionFlags PickerList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (!index.isValid() || (command & QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

// The vertical scroll bar is never shown, so the viewport is as wide as the
// frame's inside, whether or not the viewport has been laid out yet.
void PickerList::fitColumns() {
    const int rowHeight = fontMetrics().height() + 2;
    setGridSize(QSize(contentsRect().width() / 3, rowHeight));
}
