#pragma once

#include <QLabel>

// A row's city name: the one label of a row that answers a double-click.
class CityLabel : public QLabel {
    Q_OBJECT
public:
    explicit CityLabel(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
