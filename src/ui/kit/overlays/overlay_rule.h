#pragma once

#include "ui/kit/kit_style.h"

#include <QWidget>

// A horizontal rule of the overlays: a line of `thickness` logical pixels in
// a themed colour, centred in a row `height` pixels high.
class OverlayRule : public QWidget {
    Q_OBJECT
public:
    OverlayRule(const KitInk& colour, qreal thickness, qreal height, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QColor colour() const { return _colour.resolve(this); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitInk _colour;
    qreal _thickness;
    qreal _height;
};
