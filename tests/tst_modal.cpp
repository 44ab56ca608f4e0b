// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "tests/modal.h"

#include <QDialog>
#include <QTest>

#include <memory>

// The helper that drives dialogs in the other tests: whatever its steps
// leave open is put away, so an early return from a failed check cannot
// leave the opener waiting.
class TstModal : public QObject {
    Q_OBJECT

private slots:
    void stepsThatLeaveTheDialogOpen_data();
    void stepsThatLeaveTheDialogOpen();
    void stepsThatPutTheDialogAwayKeepItsResult();
    void watchersWaitForTheirDialogByName();
};

void TstModal::stepsThatLeaveTheDialogOpen_data() {
    QTest::addColumn<bool>("escapeIgnored");
    QTest::newRow("plain dialog") << false;
    QTest::newRow("dialog that binds nothing to Escape") << true;
}

namespace {

// A dialog that, like the program's own, does nothing on reject().
class NoEscapeDialog : public QDialog {
public:
    void reject() override {}
};

} // namespace

void TstModal::stepsThatLeaveTheDialogOpen() {
    QFETCH(bool, escapeIgnored);
    std::unique_ptr<QDialog> dialog =
        escapeIgnored ? std::make_unique<NoEscapeDialog>() : std::make_unique<QDialog>();
    bool ran = false;
    whenModal([&ran](QWidget*) { ran = true; });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY(ran);
    QVERIFY(!dialog->isVisible());
}

void TstModal::stepsThatPutTheDialogAwayKeepItsResult() {
    QDialog dialog;
    whenModal([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

void TstModal::watchersWaitForTheirDialogByName() {
    QObject watchers;
    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    QString seenInner;
    whenModal(&watchers, QStringLiteral("inner"),
              [&seenInner](QWidget* inner) { seenInner = inner->objectName(); });
    whenModal(&watchers, QStringLiteral("outer"), [](QWidget* shown) {
        QDialog inner(shown);
        inner.setObjectName(QStringLiteral("inner"));
        inner.exec(); // put away by its own watcher
        static_cast<QDialog*>(shown)->accept();
    });
    QCOMPARE(outer.exec(), int(QDialog::Accepted));
    QCOMPARE(seenInner, QStringLiteral("inner"));
}

QTEST_MAIN(TstModal)
#include "tst_modal.moc"
