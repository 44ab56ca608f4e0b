#include "ui/zonaridialog.h"

#include "ui/appfont.h"
#include "ui/appicon.h"

#include <QCloseEvent>

ZonariDialog::ZonariDialog(QWidget* parent, QSize clientSize, const QString& caption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(caption);
    setWindowIcon(AppIcon());
    setFont(AppFont());
    setFixedSize(clientSize);
    setModal(true);
}

void ZonariDialog::closeEvent(QCloseEvent* event) {
    discarded_ = true;
    event->accept();
    done(QDialog::Rejected);
}
