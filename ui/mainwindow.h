// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/clockwindow.h"

#include <QMainWindow>

#include <array>
#include <functional>

class CityLabel;
class QAction;
class QTimer;
class TimeLabel;

// frmTIME, the program's one ordinary window: two rows of city, hour and
// minutes. It only shows what it is given and reports what the user does;
// the application decides what each request means.
class MainWindow : public QMainWindow, public ClockWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Made with its time columns fitted to times shaped like these, so that
    // it is placed, and first shown, at the size the rows' times keep: a
    // window that changes its size later, as it is being shown minimized,
    // would be shown normal instead (Qt 6.4's X11 platform puts a window it
    // resizes back into the normal state).
    explicit MainWindow(const RowTimes& timesShown, QWidget* parent = nullptr);

    // SlotDisplay
    void setHourText(int slot, const QString& text) override;
    void setMinutesText(int slot, const QString& text) override;
    void setCityText(int slot, const QString& text) override;
    void setMenuCaption(int slot, const QString& text) override;
    QString cityText(int slot) const override;

    // ClockWindow
    QString hourText(int slot) const override;
    QString minutesLabelText(int slot) const override;
    bool isMinimizedNow() const override;
    void setCaption(const QString& caption) override;

    // Runs a caption change as the window system should take it: `change`
    // sets the icon text and the title through Qt. Without one set, the
    // change runs as it is.
    using CaptionBatch = std::function<void(const std::function<void()>& change)>;
    void setCaptionBatch(CaptionBatch batch);

signals:
    // A row's city label was double-clicked, or its Options entry chosen.
    void cityPickRequested(int slot);
    void settingsRequested();
    void helpRequested();
    void aboutRequested();
    // File > Exit, or the window was closed by any means.
    void exitRequested();
    // Timer1 came round.
    void ticked();
    // The window was first shown, or went between normal and minimized.
    void windowStateShown();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A row's four display items, filled in as the window is built.
    struct Row {
        CityLabel* city = nullptr;
        TimeLabel* hour = nullptr;
        TimeLabel* minutes = nullptr;
        QAction* entry = nullptr;
    };

    void buildLabels(QWidget* client);
    void buildMenus();
    // The slot's row; nullptr for a slot the window does not have.
    const Row* row(int slot) const;
    void updateRowReading(const Row& row);
    void fitTimeColumn(TimeLabel& column, const QString& time);

    std::array<Row, 2> rows_;
    QTimer* timer1_ = nullptr;
    CaptionBatch captionBatch_;
    bool firstShown_ = false;
    bool minimizedShown_ = false;   // the state the caption last followed
    bool reportsMinimizing_ = true; // false where the window system never tells
};
