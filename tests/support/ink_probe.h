#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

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
