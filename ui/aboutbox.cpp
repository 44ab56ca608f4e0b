// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/aboutbox.h"

#include "app/centreonscreen.h"
#include "settings/settingsfile.h"
#include "ui/appfont.h"
#include "ui/appicon.h"
#include "ui/dialogparts.h"
#include "ui/iconart.h"
#include "ui/twips.h"
#include "version.h"

#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int RuleLeft = 720;
constexpr int RuleRight = 6360;
constexpr int UpperRuleTop = 840;
constexpr int LowerRuleTop = 3000;
// Room kept between a rule and the information beside it, and between paragraphs.
constexpr int InfoMargin = 120;
constexpr int ParagraphGap = 120;
constexpr int LineGap = 30;

// ZONARI.INI is opened by its bare name, so it lives in the working directory.
QString settingsFolder() {
    return QDir::toNativeSeparators(QDir::currentPath());
}

} // namespace

AboutBox::AboutBox(QWidget* parent)
    : ZonariDialog(parent, QSize(px(6975), px(3990)), QStringLiteral("About Zonari")) {
    setObjectName(QStringLiteral("frmOM"));

    QLabel* icon = plainLabel(this, "Image1", QString());
    // Drawn for the screen's pixel density, so a scaled desktop shows it sharp.
    QImage iconImage = appIconImage(qRound(32 * devicePixelRatioF()));
    iconImage.setDevicePixelRatio(iconImage.width() / 32.0);
    icon->setPixmap(QPixmap::fromImage(iconImage));
    icon->setGeometry(twipsRect(120, 120, 480, 480));
    icon->setAccessibleName(QStringLiteral("Zonari"));

    QLabel* name = plainLabel(this, "l1", QStringLiteral("Zonari"));
    name->setFont(appFont(13.5, true));
    name->move(px(720), px(120));
    name->adjustSize();

    QLabel* version = plainLabel(this, "l2", QStringLiteral("Version " ZONARI_VERSION));
    version->setFont(appFont(9.75, true));
    version->move(px(720), px(480));
    version->adjustSize();

    horizontalRule(this, "Line2", RuleLeft, UpperRuleTop, RuleRight);
    QFrame* lowerRule = horizontalRule(this, "Line1", RuleLeft, LowerRuleTop, RuleRight);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setGeometry(twipsRect(4680, 3480, 1695, 375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutBox::putAway);

    // A face wider than the one the box was drawn for may need more lines; then
    // the lower rule, the button and the box move down by just that much.
    const int excess = std::max(0, placeInformation() + px(InfoMargin) - px(LowerRuleTop));
    if (excess > 0) {
        lowerRule->move(lowerRule->pos() + QPoint(0, excess));
        ok->move(ok->pos() + QPoint(0, excess));
        setFixedSize(width(), height() + excess);
    }

    ok->setFocus();
    CentreOnScreen(*this);
}

int AboutBox::placeInformation() {
    const int infoWidth = px(RuleRight - RuleLeft);

    // A path has no place to wrap: a long one loses its middle, and the whole
    // of it stays in the tooltip and for screen readers.
    const QString path = settingsFolder();
    QLabel* folder = plainLabel(this, "lblSettingsFolder", path);
    folder->setText(QFontMetrics(folder->font()).elidedText(path, Qt::ElideMiddle, infoWidth));
    folder->setToolTip(path);
    folder->setAccessibleName(path);

    const QString what = QStringLiteral("is a small world clock: it shows the time in two cities "
                                        "at once, worked out from your computer's clock and the "
                                        "time zone chosen in Settings.");
    QLabel* description = plainLabel(this, "lblDescription", QStringLiteral("Zonari ") + what);
    QLabel* settingsFile =
        plainLabel(this, "lblSettingsFile",
                   QStringLiteral("Settings are kept in the file %1 in the working directory "
                                  "Zonari was started from:")
                       .arg(QLatin1String(SettingsFileName)));
    // A screen reader sums a dialog up from its sentences and leaves out the
    // labels of one or two words (Orca those under three), so the version and
    // the folder would go unheard: each is said with the sentence it belongs to.
    description->setAccessibleName(QStringLiteral("Zonari, version " ZONARI_VERSION ", ") + what);
    settingsFile->setAccessibleName(settingsFile->text() + u' ' + path);

    // Each paragraph with the room left under it; the folder belongs to the line before it.
    const std::pair<QLabel*, int> paragraphs[] = {
        {description, ParagraphGap},
        {settingsFile, LineGap},
        {folder, ParagraphGap},
        {plainLabel(this, "lblHelp",
                    QStringLiteral("For help, choose Help > Contents or press F1.")),
         0},
    };

    int top = px(UpperRuleTop + InfoMargin);
    for (const auto& [label, gap] : paragraphs) {
        if (label != folder)
            label->setWordWrap(true);
        const int height =
            label->wordWrap() ? label->heightForWidth(infoWidth) : label->sizeHint().height();
        label->setGeometry(px(RuleLeft), top, infoWidth, height);
        top += height + px(gap);
    }
    return top;
}
