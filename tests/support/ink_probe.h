#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>

// Whether `widget` paints somewhere in a clearly blue ink (the indigo fitted
// to the theme) and nowhere in the brand orange.
inline bool paintsIndigo(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    bool blue = false;
    bool orange = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue = blue || (c.blue() - c.red() > 40 && c.blue() - c.green() > 30);
            orange = orange || c.red() - c.blue() > 60;
        }
    }
    return blue && !orange;
}

// The width, in pixels, from the leftmost to the rightmost column that
// `widget` paints on a clear ground (children included), counting only the
// pixels `counts` accepts when given; 0 when it paints nothing.
inline int inkWidth(QWidget* widget, const std::function<bool(const QImage&, int x, int y)>& counts = {})
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0 && (!counts || counts(image, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < 0 ? 0 : right - left + 1;
}
