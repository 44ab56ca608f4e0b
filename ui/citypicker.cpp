// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/citypicker.h"

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "engine/citytable.h"
#include "engine/clockengine.h"
#include "ui/appfont.h"
#include "ui/pickerlist.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QtMath>

#include <algorithm>
#include <array>

namespace {

const QString AllRegions = QStringLiteral("** ALL **");
const QString SelectedSuffix = QStringLiteral(" selected");

bool isRegionName(const QString& text) {
    for (const Region region : regions()) {
        if (regionName(region) == text)
            return true;
    }
    return false;
}

} // namespace

CityPicker::CityPicker(AppState& state, ClockEngine& engine)
    : ZonariDialog(nullptr, QSize(px(5895), px(2415)), QStringLiteral("Zonari - Select city")),
      state_(state), engine_(engine) {
    setObjectName(QStringLiteral("frmGuide"));
    setWindowModality(Qt::ApplicationModal);
    // The picker has a taskbar button of its own while it is shown. A window
    // system files a parentless dialog under the program's other windows
    // (transient for its group), and taskbars leave those out; an ordinary
    // top-level with the same close-only frame is listed.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);

    const QFont plain = appFont(8.25, false);

    auto button = [this](const char* name, const QString& text, QRect rect) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setGeometry(rect);
        pushButton->setAutoDefault(true);
        return pushButton;
    };
    cmdPreviousPage_ =
        button("cmdPreviousPage", QStringLiteral("&<<"), twipsRect(120, 1920, 1335, 375));
    cmdOK_ = button("cmdOK", QStringLiteral("&OK"), twipsRect(1560, 1920, 1335, 375));
    cmdNextPage_ = button("cmdNextPage", QStringLiteral("&>>"), twipsRect(4440, 1920, 1335, 375));
    cmdCancel_ = button("cmdCancel", QStringLiteral("&Cancel"), twipsRect(3000, 1920, 1335, 375));
    // Read aloud, the arrows would be "less than, less than".
    cmdPreviousPage_->setAccessibleName(QStringLiteral("Previous page"));
    cmdNextPage_->setAccessibleName(QStringLiteral("Next page"));
    cmdOK_->setDefault(true);
    cmdPreviousPage_->setEnabled(false);
    cmdOK_->setEnabled(false);
    cmdNextPage_->setEnabled(false);

    lblLabel_ = new QLabel(QStringLiteral("Options"), this);
    lblLabel_->setObjectName(QStringLiteral("lblLabel"));
    lblLabel_->setGeometry(twipsRect(120, 120, 5655, 375));
    lblLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lstBox_ = new PickerList(this);
    lstBox_->setObjectName(QStringLiteral("lstBox"));
    lstBox_->setGeometry(twipsRect(120, 360, 5655, 1425));
    lstBox_->setFont(plain);

    // Made after lblLabel so that it lies over the right part of its line.
    lblSelected_ = new QLabel(this);
    lblSelected_->setObjectName(QStringLiteral("lblSelected"));
    lblSelected_->setGeometry(twipsRect(2760, 120, 3015, 375));
    lblSelected_->setAlignment(Qt::AlignRight | Qt::AlignTop);

    for (QLabel* label : {lblLabel_, lblSelected_}) {
        label->setFont(plain);
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(false);
    }
    setSelectedText(QString());

    setTabOrder(cmdPreviousPage_, cmdOK_);
    setTabOrder(cmdOK_, cmdNextPage_);
    setTabOrder(cmdNextPage_, cmdCancel_);
    setTabOrder(cmdCancel_, lstBox_);

    connect(lstBox_, &PickerList::itemChosen, this, &CityPicker::applySelectionRule);
    connect(lstBox_, &PickerList::proceedAsked, this, &CityPicker::ProceedFromList);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { ProceedFromList(); });
    connect(cmdNextPage_, &QPushButton::clicked, this, [this] { goToNextPage(); });
    connect(cmdPreviousPage_, &QPushButton::clicked, this, [this] { goToPreviousPage(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { putAway(); });

    widenToWholeNames();
    CentreOnScreen(*this);
    ShowRegionsPage();
}

void CityPicker::widenToWholeNames() {
    // The three columns were drawn for a narrower bitmap face. Where the widest
    // name does not fit a third of the list, or the selection line cannot hold
    // it, the list, the line above it and the window grow by just that much,
    // so the selection still ends over the list's right edge.
    const QFontMetricsF selectionMetrics(lblSelected_->font());
    QStringList names{AllRegions};
    for (const Region region : regions())
        names << regionName(region) << citiesOf(region);
    int column = 0;
    int selection = 0;
    for (const QString& name : names) {
        column = std::max(column, lstBox_->entryWidth(name));
        selection =
            std::max(selection, qCeil(selectionMetrics.horizontalAdvance(name + SelectedSuffix)));
    }
    const int growth = std::max({0, 3 * column - lstBox_->contentsRect().width(),
                                 selection - lblSelected_->contentsRect().width()});
    if (growth == 0)
        return;
    for (QWidget* control : std::initializer_list<QWidget*>{lblLabel_, lstBox_, lblSelected_})
        control->resize(control->width() + growth, control->height());
    // The buttons' row spans the list, as drawn: each of the four widens by a
    // share of the growth and the gaps between them stay, so no strip is
    // left empty beside "&>>".
    const std::array<QPushButton*, 4> leftToRight{cmdPreviousPage_, cmdOK_, cmdCancel_,
                                                  cmdNextPage_};
    int shift = 0;
    for (std::size_t i = 0; i < leftToRight.size(); ++i) {
        QPushButton* button = leftToRight[i];
        const int share = growth / 4 + (i >= 4 - std::size_t(growth % 4) ? 1 : 0);
        button->setGeometry(button->x() + shift, button->y(), button->width() + share,
                            button->height());
        shift += share;
    }
    setFixedSize(width() + growth, height());
}

void CityPicker::ShowRegionsPage() {
    state_.pickerPage = 0;
    QStringList names{AllRegions};
    for (const Region region : regions())
        names << regionName(region);
    showPage(QStringLiteral("Regions"), names);
}

void CityPicker::FillCitiesPage() {
    state_.pickerPage = 1;
    QStringList names;
    for (std::size_t i = 0; i < regions().size(); ++i) {
        if (state_.regionFlags[i] == 1)
            names << citiesOf(regions()[i]);
    }
    showPage(QStringLiteral("Cities"), names);
}

// The list is cleared and filled with the page's names in one step, in the
// items it has (see PickerList::showItems). Qt tells a screen reader of that
// only as items renamed, gone and come, so a new page takes the focus to the
// list, or, where it is there already, has the list read out afresh: the
// reader says which page it is and how many items it holds.
void CityPicker::showPage(const QString& name, const QStringList& names) {
    // The reader's focus is on the list itself where no item is current:
    // a focus event on the object it is on is old news to a reader (Orca
    // takes it so), so there the new page comes as a new list object. Where
    // an item is current, the reader is on that item, which the new page
    // keeps; the list's interface stays, or the item would go with it.
    const bool readerOnList = lstBox_->hasFocus() && !lstBox_->currentItem();
    lstBox_->showItems(names);
    lstBox_->setAccessibleName(name);
    if (!isVisible())
        return;
    if (readerOnList && QAccessible::isActive()) {
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(lstBox_))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(list));
    }
    if (!lstBox_->hasFocus()) {
        lstBox_->setFocus(Qt::OtherFocusReason);
        return;
    }
    QAccessibleEvent focus(lstBox_, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void CityPicker::ProceedFromList() {
    const QString text = listText();
    const bool all = text == AllRegions;
    for (std::size_t i = 0; i < regions().size(); ++i)
        state_.regionFlags[i] = (all || regionName(regions()[i]) == text) ? 1 : 0;
    cmdNextPage_->setEnabled(false);
    cmdPreviousPage_->setEnabled(true);
    state_.currentCity = text;
    if (state_.pickerPage == 1) {
        if (opened_)
            state_.targetSlot = openingSlot_;
        engine_.ComputeCity();
        putAway();
    } else {
        FillCitiesPage();
    }
}

void CityPicker::showEvent(QShowEvent* event) {
    ZonariDialog::showEvent(event);
    // A window system restoring the window is not a new opening.
    if (!event->spontaneous())
        activate();
}

void CityPicker::activate() {
    openingSlot_ = state_.targetSlot;
    opened_ = true;
    cmdNextPage_->setEnabled(false);
    setSelectedText(QString());
}

void CityPicker::applySelectionRule() {
    const QString text = listText();
    setSelectedText(text + SelectedSuffix);
    const bool proceedsToCities = text == AllRegions || isRegionName(text);
    cmdNextPage_->setEnabled(proceedsToCities);
    cmdOK_->setEnabled(!proceedsToCities);
}

void CityPicker::goToNextPage() {
    setSelectedText(QStringLiteral(" "));
    cmdNextPage_->setEnabled(false);
    ProceedFromList();
}

void CityPicker::goToPreviousPage() {
    setSelectedText(QString());
    cmdOK_->setEnabled(false);
    cmdPreviousPage_->setEnabled(false);
    ShowRegionsPage();
}

// A screen reader reads the selection line by its text; while it shows
// nothing it still says what the line is for.
void CityPicker::setSelectedText(const QString& text) {
    lblSelected_->setText(text);
    lblSelected_->setAccessibleName(text.trimmed().isEmpty() ? QStringLiteral("Selection")
                                                             : QString());
}

QString CityPicker::listText() const {
    const QList<QListWidgetItem*> selected = lstBox_->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}
