#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QRectF;

// The quiet backdrop of the signed-out pages: two soft glows, a dot grid and
// two rotated patches of fine lines, in the light or dark theme's colours.
// It ignores the pointer and does not animate.
class AuthDecorativeBackground : public QWidget {
    Q_OBJECT
public:
    explicit AuthDecorativeBackground(QWidget* parent = nullptr);

    // Circles of radius 1.2 at x, y = 20, 60, 100, ... inside `size`.
    static void paintDotGrid(QPainter& painter, const QSizeF& size, const QColor& colour);
    // Horizontal 0.8 px lines across `box` at y = 0, 8, 16, ... below its height.
    static void paintFineLines(QPainter& painter, const QRectF& box, const QColor& colour);
    // The whole backdrop for a window of `size`.
    static void paintBackdrop(QPainter& painter, const QSizeF& size, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
};
