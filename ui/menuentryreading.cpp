// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/menuentryreading.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace {

// The caption as it shows: an ampersand marks the access key, two stand for one.
QString shownCaption(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    // An ampersand is skipped and the character after it is taken as it stands, so "About &Zonari"
    // gives "About Zonari" and "A && B" gives "A & B". One at the very end has nothing to mark and
    // stays.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption.at(i);
    }
    return shown;
}

// An entry of a menu, read as Qt reads one, but for its keys.
class MenuEntry : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuEntry(QMenu* menu, QAction* entry) : menu_(menu), entry_(entry) {}

    // Both pointers turn null when Qt deletes the menu or the entry. The methods below use them
    // unchecked, so they count on this being true.
    bool isValid() const override { return menu_ && entry_; }
    QObject* object() const override { return entry_; }
    QWindow* window() const override {
        // A menu that has not been given a native window yet has no handle of its own; the nearest
        // parent that has one answers for it.
        for (const QWidget* widget = menu_; widget; widget = widget->parentWidget()) {
            if (QWindow* handle = widget->windowHandle())
                return handle;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text which) const override {
        switch (which) {
        case QAccessible::Name:
            return shownCaption(entry_->text());
        case QAccessible::Accelerator:
            // The shortcut wins over the access key: "&Contents" with F1 answers "F1", "&Exit"
            // without a shortcut answers "Alt+E".
            return !entry_->shortcut().isEmpty() ? entry_->shortcut().toString() : accessKey();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // The menu gives the entry's place in its own coordinates; accessibility wants it on the
        // screen.
        return menu_->actionGeometry(entry_).translated(menu_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override {
        return entry_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !menu_->testAttribute(Qt::WA_WState_Visible) || !entry_->isVisible();
        state.focused = menu_->activeAction() == entry_;
        state.hotTracked = menu_->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        state.disabled = entry_->isSeparator() || !entry_->isEnabled();
        state.checkable = entry_->isCheckable();
        state.checked = entry_->isChecked();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the pointer becomes void: the action interface is the second
        // base and lies at another address than the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return entry_->isSeparator() ? QStringList() : QStringList{pressAction()};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && entry_->isEnabled())
            entry_->trigger();
    }
    // Qt's bridge joins the list with semicolons into the entry's keys.
    QStringList keyBindingsForAction(const QString&) const override {
        const QString shortcut = entry_->shortcut().toString();
        if (shortcut.isEmpty() && accessKey().isEmpty())
            return {};
        // Position tells the keys apart, so the empty middle item has to stay: "&Contents" with F1
        // joins to "Alt+C;;F1", and a caption without an access key still has its shortcut third,
        // as in ";;F3".
        return {accessKey(), QString(), shortcut};
    }

private:
    QString accessKey() const { return QKeySequence::mnemonic(entry_->text()).toString(); }

    QPointer<QMenu> menu_;
    QPointer<QAction> entry_;
};

// Qt asks this for objects of other kinds too; nullptr leaves the object to the other factories.
QAccessibleInterface* menuEntry(const QString&, QObject* object) {
    auto* entry = qobject_cast<QAction*>(object);
    // An entry that opens a submenu is left to Qt's own reading.
    if (!entry || entry->menu())
        return nullptr;
    // An entry that a menu makes from a caption, or as a separator, has that menu as its parent.
    // An action with another parent, such as the window's F10 action, is passed over.
    auto* menu = qobject_cast<QMenu*>(entry->parent());
    return menu ? new MenuEntry(menu, entry) : nullptr;
}

} // namespace

void installMenuEntryReading() {
    // The static's initialiser runs on the first call only, so building a further window does not
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(menuEntry);
        return true;
    }();
    Q_UNUSED(installed);
}
