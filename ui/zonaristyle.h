// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProxyStyle>

// The desktop's own style, as Qt chose it, with two differences. The icon of
// a menu bar's overflow button is read only when it is first drawn: Qt reads
// it as every menu bar is made, decoding three images and asking the image
// plugins on the way, although the button shows only when the menus do not
// fit, which Zonari's three never do at its usual size. And the menu title
// that has the keyboard while no menu is open (after a lone Alt, or Escape
// in an open menu) carries the focus mark, which Fusion, for one, leaves out.
class ZonariStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes the style over, as QProxyStyle does.
    explicit ZonariStyle(QStyle* desktopStyle);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
