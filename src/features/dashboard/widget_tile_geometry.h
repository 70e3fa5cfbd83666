#pragma once

#include "ui/style/tile_style.h"

#include <QRectF>

// Where the buttons of a tile's rows sit, the same for painting them and for
// finding what a point hits.
namespace widget_tile_geometry {

// Audio hits on tracker rows count from here (rows count from 0, the
// playbar is -1).
inline constexpr int trackerAudioBase = 1000;

inline QRectF rowAudioButton(const QRectF& row, const TileStyle& s)
{
    return QRectF(row.left(), row.center().y() - s.px(16), s.px(32), s.px(32));
}

inline QRectF playbarButton(const QRectF& band, const TileStyle& s)
{
    return QRectF(band.left() + s.px(10), band.center().y() - s.px(18), s.px(36), s.px(36));
}

// The send (0) and not-now (1) buttons of a queue row, from the right.
inline QRectF queueButtonRect(const QRectF& row, int which, const TileStyle& s)
{
    const QRectF send(row.right() - s.px(12) - s.px(64), row.center().y() - s.px(12), s.px(64), s.px(24));
    return which == 0 ? send : send.translated(-s.px(64) - s.px(8), 0);
}

} // namespace widget_tile_geometry
