#pragma once

#include "contrast_ratio.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_paint.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <vector>

// Painted now: whether the kit's focus ring was drawn for `widget` (by its
// own paint or by the kit after it).
inline bool drawsFocusRing(QWidget* widget)
{
    KitPaint::forgetLastFocusRingWidget();
    widget->repaint();
    return KitPaint::lastFocusRingWidget() == widget;
}

// Whether `widget`, focused by the keyboard, shows it when it paints now:
// the kit's ring, or the focused border of the field it edits in.
inline bool showsFocus(QWidget* widget)
{
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto* field = qobject_cast<ElegantTextField*>(above))
            return field->isEditorFocused();
    }
    return drawsFocusRing(widget);
}

// What `widget` shows now, over its window's ground.
inline QImage grabOverWindow(QWidget* widget)
{
    return widget->window()->grab(QRect(widget->mapTo(widget->window(), QPoint()), widget->size())).toImage();
}

// How the kit's ring round `widget`, focused from the keyboard (the last input
// a key), stands out from what it covers: the median contrast of each pixel
// the ring changed against the same pixel unfocused, taken at the upper
// quartile (beyond the smoothed edges); 1 when focusing changes nothing that
// shows. Leaves `widget` focused.
inline qreal ringContrast(QWidget* widget)
{
    widget->clearFocus();
    const QImage resting = grabOverWindow(widget);
    widget->setFocus(Qt::TabFocusReason);
    const QImage focused = grabOverWindow(widget);
    std::vector<qreal> ratios;
    for (int y = 0; y < resting.height(); ++y) {
        for (int x = 0; x < resting.width(); ++x) {
            const QColor before = resting.pixelColor(x, y);
            const QColor after = focused.pixelColor(x, y);
            if (qAbs(before.red() - after.red()) + qAbs(before.green() - after.green())
                    + qAbs(before.blue() - after.blue())
                > 24)
                ratios.push_back(contrastRatio(after, before));
        }
    }
    if (ratios.size() < 20) // a few corner pixels are no ring
        return 1;
    // The ring's body: its smoothed edges blend into the ground and read fainter.
    const auto body = ratios.begin() + qsizetype(ratios.size()) * 3 / 4;
    std::nth_element(ratios.begin(), body, ratios.end());
    return *body;
}

// The contrast of a light label over the fill of a filled button, unfocused:
// its lightest pixel against the fill at either end of its middle row, the
// smaller of the two.
inline qreal labelOnFillContrast(QWidget* widget)
{
    widget->clearFocus();
    const QImage image = grabOverWindow(widget);
    const int middle = image.height() / 2;
    QColor label = image.pixelColor(0, middle);
    const auto lightness = [](const QColor& c) { return contrastRatio(c, Qt::black); };
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (lightness(image.pixelColor(x, y)) > lightness(label))
                label = image.pixelColor(x, y);
        }
    }
    const int edge = std::max(4, image.height() / 4);
    return std::min(contrastRatio(label, image.pixelColor(edge, middle)),
        contrastRatio(label, image.pixelColor(image.width() - 1 - edge, middle)));
}
