#include "ui/content/picture_zoom.h"

#include <algorithm>

namespace {
QRectF placed(QSizeF picture, const QRectF& area, qreal factor, QPointF pan)
{
    const QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio) * factor;
    return QRectF(area.center() + pan - QPointF(size.width() / 2, size.height() / 2), size);
}
} // namespace

PictureZoom::PictureZoom(qreal maxZoom)
    : _maxZoom(std::max(1.0, maxZoom))
{ }

void PictureZoom::wheel(int verticalDelta)
{
    if (verticalDelta == 0)
        return;
    _factor = std::clamp(_factor * (verticalDelta > 0 ? 1.25 : 0.8), 1.0, _maxZoom);
    if (_factor == 1.0)
        _pan = QPointF();
}

bool PictureZoom::drag(QPointF delta)
{
    if (!isZoomed())
        return false;
    _pan += delta;
    return true;
}

void PictureZoom::toggle()
{
    _factor = isZoomed() ? 1.0 : std::min(2.0, _maxZoom);
    _pan = QPointF();
}

void PictureZoom::reset()
{
    _factor = 1.0;
    _pan = QPointF();
}

QRectF PictureZoom::place(QSizeF picture, const QRectF& area) const
{
    return placed(picture, area, _factor, _pan);
}

QRectF PictureZoom::fit(QSizeF picture, const QRectF& area)
{
    return placed(picture, area, 1.0, QPointF());
}
