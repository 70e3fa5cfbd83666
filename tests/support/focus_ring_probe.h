#pragma once

#include "ui/kit/elegant_text_field.h"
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
