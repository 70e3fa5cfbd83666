#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace KitPaint {

// Sets `font` and draws `text` on one line in `rect` as
// drawText(rect, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()))
// does. A text that fits is shaped once per font and kept, for painting
// that draws the same texts at a new width each frame (a resize).
void drawElidedLine(
    QPainter& painter, const QFont& font, const QRectF& rect, Qt::Alignment alignment, const QString& text);

} // namespace KitPaint
