// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/citypicker.h"

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "engine/citytable.h"
#include "engine/clockengine.h"
#include "ui/appfont.h"
#include "ui/twips.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtMath>

#include <algorithm>
#include <functional>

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

// The picker's list: three columns at a time, items running down each column
// and on into the next, scrolled sideways. Enter is the list's own command and
// stops here, so it never reaches the dialog's default button as a second one.
class PickerList : public QListWidget {
public:
    explicit PickerList(QWidget* parent) : QListWidget(parent) {
        // Qt sorts items as they come by the user's locale, so the list reads
        // as a dictionary does and not in character codes.
        setSortingEnabled(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setUniformItemSizes(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setTextElideMode(Qt::ElideNone);
    }

    std::function<void()> enterPressed;
    // A key moved the list onto an item (or the space bar chose it): that
    // item is selected, even when it was selected already.
    std::function<void()> keyChose;

    // The width one entry takes, the margins the list draws around its text
    // included, whether or not the entry is in the list now.
    int entryWidth(const QString& text) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = text;
        return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    }

    // A new page is a new search: Qt joins the letters typed within its input
    // interval, also across a refill, so "eu", Enter, "os" typed briskly would
    // look for "euos". A search for nothing starts Qt's afresh; it needs an
    // item to land on, so one stands in, unseen and unannounced.
    void clearItems() {
        const QSignalBlocker quiet(this);
        clear();
        addItem(QString());
        keyboardSearch(QString());
        clear();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (isEnter(*event)) {
            event->accept();
            if (enterPressed)
                enterPressed();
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
            if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
                count() > 0) {
                event->accept();
                setCurrentRow(0); // selects it, and the selection runs the rule
                return;
            }
        }
        // A key that lands on another item changes the selection, which runs
        // the rule itself; only the item already selected needs telling.
        const QList<QListWidgetItem*> before = selectedItems();
        QListWidget::keyPressEvent(event);
        if (choosesItem(*event) && currentItem() && currentItem()->isSelected() &&
            selectedItems() == before && keyChose)
            keyChose();
    }

    // No current item shows no focus frame on an item the user has not chosen.
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        if (selectedItems().isEmpty())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    // From no current item Qt goes to the first one for every move; End
    // goes to the last.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (!currentIndex().isValid() && action == MoveEnd && count() > 0)
            return model()->index(count() - 1, 0);
        return QListWidget::moveCursor(action, modifiers);
    }

    void resizeEvent(QResizeEvent* event) override {
        fitColumns();
        QListWidget::resizeEvent(event);
    }

    // A single-choice list keeps its one selected item: a click beside the
    // items, or Ctrl with a click or with the space bar, would otherwise leave
    // it with none while the labels and buttons still speak of the old one.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command =
            QListWidget::selectionCommand(index, event);
        if (!index.isValid() || (command & QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }

private:
    // The keys that move to an item or choose it: arrows, Home, End, the page
    // keys, the space bar and the letters of a search.
    static bool choosesItem(const QKeyEvent& event) {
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

    static bool isEnter(const QKeyEvent& event) {
        const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers chords =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        return enterKey && !(event.modifiers() & chords);
    }

    // The vertical scroll bar is never shown, so the viewport is as wide as
    // the frame's inside, whether or not the viewport has been laid out yet.
    void fitColumns() {
        const int rowHeight = fontMetrics().height() + 2;
        setGridSize(QSize(contentsRect().width() / 3, rowHeight));
    }
};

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

    auto* list = new PickerList(this);
    list->setObjectName(QStringLiteral("lstBox"));
    list->setGeometry(twipsRect(120, 360, 5655, 1425));
    list->setFont(plain);
    list->enterPressed = [this] { ProceedFromList(); };
    list->keyChose = [this] { applySelectionRule(); };
    lstBox_ = list;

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

    connect(lstBox_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lstBox_->selectedItems().isEmpty())
            applySelectionRule();
    });
    // A click on the item that is still selected from an earlier opening
    // selects it again, although Qt sees no change of selection.
    connect(lstBox_, &QListWidget::itemClicked, this, [this] { applySelectionRule(); });
    connect(lstBox_, &QListWidget::itemDoubleClicked, this, [this] { ProceedFromList(); });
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
        column = std::max(column, static_cast<PickerList*>(lstBox_)->entryWidth(name));
        selection =
            std::max(selection, qCeil(selectionMetrics.horizontalAdvance(name + SelectedSuffix)));
    }
    const int growth = std::max({0, 3 * column - lstBox_->contentsRect().width(),
                                 selection - lblSelected_->contentsRect().width()});
    if (growth == 0)
        return;
    for (QWidget* control : {static_cast<QWidget*>(lblLabel_), static_cast<QWidget*>(lstBox_),
                             static_cast<QWidget*>(lblSelected_)})
        control->resize(control->width() + growth, control->height());
    setFixedSize(width() + growth, height());
}

void CityPicker::ShowRegionsPage() {
    state_.pickerPage = 0;
    clearList();
    lstBox_->setAccessibleName(QStringLiteral("Regions"));
    lstBox_->addItem(AllRegions);
    for (const Region region : regions())
        lstBox_->addItem(regionName(region));
}

void CityPicker::FillCitiesPage() {
    state_.pickerPage = 1;
    clearList();
    lstBox_->setAccessibleName(QStringLiteral("Cities"));
    for (std::size_t i = 0; i < regions().size(); ++i) {
        if (state_.regionFlags[i] != 1)
            continue;
        for (const QString& city : citiesOf(regions()[i]))
            lstBox_->addItem(city);
    }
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

void CityPicker::clearList() {
    static_cast<PickerList*>(lstBox_)->clearItems();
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
