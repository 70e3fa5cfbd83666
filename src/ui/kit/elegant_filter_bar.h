#pragma once

#include "ui/kit/kit_widget.h"

class QHBoxLayout;

// A row of filter controls on the secondary surface: corners of 8, a
// 0.5-pixel hairline border and 12 pixels around the row.
class ElegantFilterBar : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantFilterBar(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return _row; }
    void addControl(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void zoomChanged() override;

private:
    QHBoxLayout* _row;
};
