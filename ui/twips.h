#pragma once

#include <QRect>

// Window geometry is drawn in twips: 15 of them to a logical pixel.
constexpr int Px(int twips) {
    return twips / 15;
}

constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
