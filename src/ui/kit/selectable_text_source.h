#pragma once

#include "ui/kit/kit_style.h"

#include <QList>
#include <QPointF>
#include <QString>

// A widget that paints plain text of its own (with KitPaint::drawText) names
// that text here, so a selection running across the widgets around it (a
// transcript row's) can take it in and draw itself over it.
class SelectableTextSource {
public:
    struct Text {
        QString text;
        TextSpec spec;
        QPointF origin; // top-left of the first line, in the widget
        qreal width = 0;
        int maxLines = 0;
        // Each line's place within `width`, as given to KitPaint::drawText.
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    virtual ~SelectableTextSource() = default;
    virtual QList<Text> selectableTexts() const = 0;
};
