#pragma once

#include "ui/kit/kit_paint.h"

#include <QWidget>

// Painted now: whether the kit's focus ring was drawn for `widget` (by its
// own paint or by the kit after it).
inline bool drawsFocusRing(QWidget* widget)
{
    KitPaint::forgetLastFocusRingWidget();
    widget->repaint();
    return KitPaint::lastFocusRingWidget() == widget;
}
