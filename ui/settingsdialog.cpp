// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/settingsdialog.h"

#include "app/appstate.h"
#include "app/centreonscreen.h"
#include "engine/clockengine.h"
#include "settings/zonechoices.h"
#include "ui/appfont.h"
#include "ui/appicon.h"
#include "ui/controlextent.h"
#include "ui/dialogparts.h"
#include "ui/twips.h"
#include "version.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

constexpr QSize ClientSize(px(6135), px(3375));

// The widest a path in a message may be: well inside the usual width of a
// message box, which Qt 6.4 makes half the screen, at most 500 px, of which
// its icon and margins take some; a wider text makes it grow up to 1000 px.
int messagePathWidth(const QWidget& box) {
    const QScreen* screen = box.screen();
    const int usual = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    return usual * 2 / 3;
}

// A path has no place to wrap: one wider than a line of the box is named by
// its last part, the end that says which folder and file it is.
QString fittedPath(const QString& path, const QMessageBox& box) {
    return QFontMetrics(box.font())
        .elidedText(QDir::toNativeSeparators(path), Qt::ElideLeft, messagePathWidth(box));
}

// Where a widened control would reach past the dialog's edge, the dialog keeps
// the margin its icon has on the left.
constexpr int EdgeMargin = px(120);

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    QLabel* label = plainLabel(parent, name, text);
    label->setGeometry(place);
    return label;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption,
                     const QRect& place) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    return frame;
}

// The width a label needs to show its whole text in its own font. A wrapping
// label needs only the width at which its lines fit the height it was drawn with.
int wholeTextWidth(const QLabel& label) {
    const QString text = label.text();
    if (text.isEmpty())
        return 0;
    const int lineWidth = qCeil(QFontMetricsF(label.font()).horizontalAdvance(text));
    if (!label.wordWrap())
        return lineWidth;
    const QFontMetrics metrics(label.font());
    for (int width = label.width(); width < lineWidth; ++width) {
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWordWrap, text);
        if (needed.width() <= width && needed.height() <= label.height())
            return width;
    }
    return lineWidth;
}

// Widens a label just enough for its whole text, keeping its place; gives the
// pixels it grew by.
int widenToWholeText(QLabel& label) {
    const int growth = std::max(0, wholeTextWidth(label) - label.width());
    label.resize(label.width() + growth, label.height());
    return growth;
}

} // namespace

SettingsDialog::SettingsDialog(AppState& state, ClockEngine& engine, QWidget* parent, Saver save)
    : ZonariDialog(parent, ClientSize, QStringLiteral("Settings")), state_(state), engine_(engine),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("frmSettings"));
    buildControls();
    widenToWholeTexts();
    fitFramesToStyle();
    CentreOnScreen(*this);
    fillZoneList();
}

void SettingsDialog::buildControls() {
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(twipsRect(120, 120, 480, 480));
    image1_->setPixmap(appIcon().pixmap(QSize(32, 32)));
    image1_->setAccessibleName(QStringLiteral("Zonari"));

    label1_ = makeLabel(this, "Label1", QStringLiteral("Zonari"), twipsRect(720, 120, 1095, 375));
    label1_->setFont(appFont(13.5, true));
    label2_ = makeLabel(this, "Label2", QStringLiteral("Version ") + QStringLiteral(ZONARI_VERSION),
                        twipsRect(720, 480, 2535, 255));
    label2_->setFont(appFont(9.75, true));
    line1_ = horizontalRule(this, "Line1", 720, 840, 5400);

    frmTimezone_ =
        makeFrame(this, "frmTimezone", QStringLiteral("Timezone"), twipsRect(840, 960, 4455, 855));
    cmbTimezone_ = new QComboBox(frmTimezone_);
    cmbTimezone_->setObjectName(QStringLiteral("cmbTimezone"));
    cmbTimezone_->setEditable(false);
    cmbTimezone_->setGeometry(twipsRect(120, 240, 4215, 315));
    // The open list keeps no name of its own: the frame around it is named
    // "Timezone" already, and a reader coming to a zone says the names of
    // both, which would say the frame's twice.
    connect(cmbTimezone_, &QComboBox::currentIndexChanged, this, &SettingsDialog::presentZone);
    label6_ = makeLabel(frmTimezone_, "Label6",
                        QStringLiteral("Don't know your timezone? See zonari.hlp for information."),
                        twipsRect(120, 600, 4215, 255));

    frmDefaultCities_ = makeFrame(this, "frmDefaultCities", QStringLiteral("Default cities"),
                                  twipsRect(840, 1920, 4455, 735));
    label4_ = makeLabel(frmDefaultCities_, "Label4",
                        QStringLiteral("Read the chapter 'Using Zonari' in the Zonari help "
                                       "file for information on how to change the default "
                                       "cities."),
                        twipsRect(120, 240, 4215, 495));
    label4_->setWordWrap(true);

    line2_ = horizontalRule(this, "Line2", 720, 2760, 5400);
    label3_ = makeLabel(this, "Label3", QStringLiteral("More information in 'zonari.hlp'."),
                        twipsRect(720, 2880, 2295, 255));

    frmOk_ = new QPushButton(QStringLiteral("&OK"), this);
    frmOk_->setObjectName(QStringLiteral("frmOk"));
    frmOk_->setGeometry(twipsRect(3600, 2880, 1815, 375));
    // No button is the dialog's default: Enter presses OK only while OK has the
    // focus (see keyPressEvent), never from the list.
    frmOk_->setAutoDefault(false);
    frmOk_->setDefault(false);
    connect(frmOk_, &QPushButton::clicked, this, &SettingsDialog::applyChosenZone);

    setTabOrder(frmOk_, cmbTimezone_);
    frmOk_->setFocus();
}

QList<QWidget*> SettingsDialog::ownControls() const {
    return {image1_,           label1_, label2_, line1_, frmTimezone_,
            frmDefaultCities_, line2_,  label3_, frmOk_};
}

QList<SettingsDialog::Framed> SettingsDialog::frames() const {
    return {{frmTimezone_, {cmbTimezone_, label6_}}, {frmDefaultCities_, {label4_}}};
}

void SettingsDialog::widenToWholeTexts() {
    // The boxes were drawn for a narrower bitmap face than the ones found here;
    // a text that does not fit widens its box in place. Both frames widen by
    // the most either needs, and the rules with them, so that they still end
    // together.
    const int frameGrowth = std::max(widenToWholeText(*label6_), widenToWholeText(*label4_));
    for (QLabel* label : {label1_, label2_, label3_})
        widenToWholeText(*label);
    // The zone list stays as wide as the hint under it.
    cmbTimezone_->resize(std::max(cmbTimezone_->width(), label6_->width()), cmbTimezone_->height());

    // The hint beside OK keeps the room it was drawn with to the button, or
    // at least the margin the icon has: the button moves right, not over it.
    const int okShift = std::max(0, label3_->geometry().right() + 1 + EdgeMargin - frmOk_->x());
    frmOk_->move(frmOk_->x() + okShift, frmOk_->y());

    const int growth = std::max(frameGrowth, okShift);
    for (QWidget* control :
         std::initializer_list<QWidget*>{frmTimezone_, frmDefaultCities_, line1_, line2_})
        control->resize(control->width() + growth, control->height());

    int width = this->width();
    for (const QWidget* control : ownControls())
        width = std::max(width, control->geometry().right() + 1 + EdgeMargin);
    if (width > this->width())
        setFixedSize(width, height());
}

void SettingsDialog::fitFramesToStyle() {
    // The drawn positions put a frame's title on its top line, as the style
    // the dialog was drawn in does; a style that sets the title above the line
    // (Fusion) has less room inside. The frame's contents then move down into
    // it, the frame grows by as much, and so does everything under it.
    int below = 0; // how far the frames handled so far grew
    const QList<QWidget*> others = ownControls();
    for (const auto& [frame, contents] : frames()) {
        const int bottomBefore = frame->geometry().bottom();
        const QRect inside = frameInside(*frame);
        int top = frame->height();
        int bottom = 0;
        for (const QWidget* control : contents) {
            const QRect drawn = drawnRect(*control);
            top = std::min(top, drawn.top());
            bottom = std::max(bottom, drawn.bottom());
        }
        const int drop = std::max(0, inside.top() - top);
        for (QWidget* control : contents)
            control->move(control->x(), control->y() + drop);
        const int growth = std::max(0, bottom + drop - inside.bottom());
        frame->resize(frame->width(), frame->height() + growth);
        for (QWidget* other : others) {
            if (other != frame && other->y() > bottomBefore)
                other->move(other->x(), other->y() + growth);
        }
        below += growth;
    }
    if (below > 0)
        setFixedSize(width(), height() + below);
}

void SettingsDialog::fillZoneList() {
    cmbTimezone_->addItems(zoneLabels());
}

// Up and Down in the closed list change the zone, and Qt 6.4 tells a screen
// reader only that the list's name changed, which Orca drops as noise for a
// drop-down list: the user would press OK on a zone never heard. The zone the
// list moved to is told as its current item, as the open list tells each
// item it moves to. (Qt 6.8 with Orca 48 reads the change by itself; there
// the item told here is what the reader says instead, once.)
void SettingsDialog::presentZone(int index) {
    if (!cmbTimezone_->hasFocus() || cmbTimezone_->view()->isVisible() || index < 0)
        return;
    QAccessibleEvent focus(cmbTimezone_->view(), QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}

void SettingsDialog::selectCurrentZone() {
    if (const std::optional<QString> label = LabelForCode(state_.zoneCode))
        cmbTimezone_->setCurrentIndex(
            cmbTimezone_->findText(*label, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void SettingsDialog::applyChosenZone() {
    if (const std::optional<ZoneChoice> choice = ChoiceForLabel(cmbTimezone_->currentText())) {
        state_.zoneCode = choice->code;
        state_.zoneLine = QString::fromUtf8(choice->zoneLine.data(),
                                            static_cast<qsizetype>(choice->zoneLine.size()));
    }
    const SaveResult saved = save_(state_);
    // The new zone shows in both rows before any message, so the message box's
    // wait never finds the rows on the old zone.
    engine_.RecomputeBoth();
    if (!saved.ok)
        tellSettingsNotSaved(saved);
    putAway();
}

void SettingsDialog::tellSettingsNotSaved(const SaveResult& result) {
    // Saying nothing would let a failed write pass for a kept choice.
    QMessageBox box(this);
    setUpWarning(box, "msgSettingsNotSaved");
    QString reason = result.error;
    if (!result.errorPath.isEmpty())
        reason.replace(result.errorPath, fittedPath(result.errorPath, box));
    box.setText(QStringLiteral("The settings could not be saved to %1.\n\nFile: %2\nReason: %3\n\n"
                               "The time zone you chose applies until Zonari is closed.")
                    .arg(QLatin1String(SettingsFileName), fittedPath(result.file, box), reason));
    box.exec();
}

void SettingsDialog::showEvent(QShowEvent* event) {
    // The window system mapping the dialog again is no new opening.
    if (!event->spontaneous()) {
        selectCurrentZone();
        // Every opening starts on OK, wherever the focus was left: a window
        // manager that activates the dialog only after Enter has hidden it
        // again has Qt move the hidden dialog's focus on to the zone list.
        frmOk_->setFocus();
    }
    // After the focus has moved, so that the mark goes to OK as it maps, not
    // to the control the last opening left the focus on.
    ZonariDialog::showEvent(event);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == frmOk_) {
        frmOk_->click();
        return;
    }
    ZonariDialog::keyPressEvent(event);
}
