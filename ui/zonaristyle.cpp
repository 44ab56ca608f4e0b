// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/zonaristyle.h"

#include "ui/focusmark.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace {

// An icon that asks the style for its images only when one is wanted.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}

    // The size queries below go through icon() just as drawing does, so asking for a size also
    // loads the images.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("ZonariDeferredIcon"); }
    // The copy carries an icon already loaded; one cloned earlier loads its own at first use.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // Asks the style once and keeps the answer, even an empty icon, so later calls never reach the
    // style again.
    const QIcon& icon() {
        if (!icon_)
            icon_ = style_ ? style_->standardIcon(which_) : QIcon();
        return *icon_;
    }

    // An icon can outlive the style it came from; this pointer then turns null and icon() yields
    // an empty icon instead of following a dangling pointer.
    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    std::optional<QIcon> icon_;
};

} // namespace

ZonariStyle::ZonariStyle(QStyle* desktopStyle) : QProxyStyle(desktopStyle) {}

QIcon ZonariStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    // The engine gets the base style because asking this one would return another deferred icon,
    // without end. The option and widget are not kept, since they may be gone by the time of
    // drawing.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

// A selected title is the keyboard's place in the bar while the bar has the
// focus; a sunken one has its menu open, which the style shows itself, and a
// selected title in a bar without the focus is only under the mouse.
void ZonariStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_MenuBarItem || !widget || !widget->hasFocus())
        return;
    if ((option->state & State_Selected) && !(option->state & State_Sunken))
        drawFocusMark(*painter, option->rect, option->palette);
}
