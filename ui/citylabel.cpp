#include "ui/citylabel.h"

#include <QMouseEvent>

CityLabel::CityLabel(QWidget* parent) : QLabel(parent) {}

void CityLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}
