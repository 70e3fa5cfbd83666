#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace KitPaint {

// Paints what
//   painter.setPen(border ? QPen(*border, 1) : Qt::NoPen);
//   painter.setBrush(fill);
//   painter.drawRoundedRect(rect, radius, radius);
// paints with antialiasing, at a fraction of its cost for a large box: the
// corners come from a small kept image, the straight runs and the inside are
// plain image copies and rectangle fills. (The raster engine hands the spans
// of a large antialiased shape to worker threads and waits for them; on a busy
// machine that wait is most of a frame that paints many cards.) Used when the
// box's edges fall on whole device pixels (with a border: its edges on pixel
// centres) under a translation, at full opacity; otherwise it draws the
// rounded rect itself. The painter's pen and brush are left as they were.
void drawRoundedBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
    const std::optional<QColor>& border = std::nullopt);

} // namespace KitPaint
