// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/helpmessage.h"

#include "ui/appicon.h"
#include "ui/dialogparts.h"
#include "ui/zonaridialog.h"

#include <QDir>
#include <QMessageBox>

namespace {

QString helpNotShownText(const HelpFailure& failure) {
    const QString page = QDir::toNativeSeparators(failure.page);
    if (failure.pageMissing)
        return QStringLiteral("Zonari's help page could not be found. It belongs here:\n\n%1")
            .arg(page);
    return QStringLiteral("Zonari's help page could not be opened: no program on this computer "
                          "opened it. Any web browser shows it; it is this file:\n\n%1")
        .arg(page);
}

} // namespace

void tellHelpNotShown(QPointer<QMessageBox>& shown, QWidget* parent, const HelpFailure& failure) {
    if (!shown) {
        shown = new QMessageBox(parent);
        setUpWarning(*shown, "msgHelpNotShown");
        // A frame with only its close control and the program's icon, as
        // every window of Zonari's has.
        shown->setWindowFlags(DialogFrame);
        shown->setWindowIcon(appIcon());
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setWindowModality(Qt::ApplicationModal);
        // The path is for copying: selected with the mouse or, after Tab,
        // with Shift and the arrows; nothing in it is markup.
        shown->setTextFormat(Qt::PlainText);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    shown->setText(helpNotShownText(failure));
    shown->show();
    shown->raise();
    shown->activateWindow();
}
