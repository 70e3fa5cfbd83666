#include "ui/kit/rounded_box.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace KitPaint {

namespace {

struct CornerKey {
    qreal radius;
    QRgb fill;
    QRgb border;
    bool bordered;
    int dpr;
    friend bool operator==(const CornerKey&, const CornerKey&) = default;
};

size_t qHash(const CornerKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.radius, key.fill, key.border, key.bordered, key.dpr);
}

bool whole(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

void drawDirectly(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
    const std::optional<QColor>& border)
{
    painter.save();
    painter.setPen(border ? QPen(*border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

} // namespace

void drawRoundedBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
    const std::optional<QColor>& border)
{
    QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const int dpr = int(std::lround(ratio));
    const QTransform& transform = painter.deviceTransform();
    // The box's outer edges: a border's pen reaches half a pixel past the rect.
    const qreal grow = border ? 0.5 : 0.0;
    const QRectF outer = rect.adjusted(-grow, -grow, grow, grow);
    const QPointF at = transform.map(outer.topLeft());
    const int corner = int(std::ceil(std::max<qreal>(radius, 0))) + 1; // logical px, arc and its border
    // Whole device pixels under a translation (of the device's own scale).
    const bool plain = dpr >= 1 && whole(ratio) && transform.type() <= QTransform::TxScale
        && qFuzzyCompare(transform.m11(), ratio) && qFuzzyCompare(transform.m22(), ratio)
        && painter.opacity() >= 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && painter.testRenderHint(QPainter::Antialiasing) && whole(at.x()) && whole(at.y())
        && whole(outer.width()) && whole(outer.height()) && outer.width() >= 2 * corner + 1
        && outer.height() >= 2 * corner + 1;
    if (!plain)
        return drawDirectly(painter, rect, radius, fill, border);

    // The same box with a one pixel straight run on each side: its corners
    // are the box's, its middle row and column the box's straight runs.
    static thread_local QCache<CornerKey, QImage> corners(64); // painting may run off the GUI thread
    const CornerKey key { radius, fill.rgba(), border ? border->rgba() : 0, bool(border), dpr };
    QImage* tile = corners.object(key);
    const int side = 2 * corner + 1;
    if (!tile) {
        tile = new QImage(side * dpr, side * dpr, QImage::Format_ARGB32_Premultiplied);
        tile->setDevicePixelRatio(dpr);
        tile->fill(Qt::transparent);
        QPainter p(tile);
        p.setRenderHint(QPainter::Antialiasing);
        drawDirectly(p, QRectF(grow, grow, side - 2 * grow, side - 2 * grow), radius, fill, border);
        p.end();
        corners.insert(key, tile);
    }

    // Logical target rects, their sources in the tile's device pixels.
    const qreal l = outer.left();
    const qreal t = outer.top();
    const qreal w = outer.width();
    const qreal h = outer.height();
    const qreal c = corner;
    const qreal middleW = w - 2 * c;
    const qreal middleH = h - 2 * c;
    const auto source = [dpr](qreal x, qreal y, qreal sw, qreal sh) {
        return QRectF(x * dpr, y * dpr, sw * dpr, sh * dpr);
    };
    const qreal far = c + 1; // where the tile's far corners start
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Corners.
    painter.drawImage(QRectF(l, t, c, c), *tile, source(0, 0, c, c));
    painter.drawImage(QRectF(l + w - c, t, c, c), *tile, source(far, 0, c, c));
    painter.drawImage(QRectF(l, t + h - c, c, c), *tile, source(0, far, c, c));
    painter.drawImage(QRectF(l + w - c, t + h - c, c, c), *tile, source(far, far, c, c));
    // Straight runs: the tile's middle column and row, stretched.
    painter.drawImage(QRectF(l + c, t, middleW, c), *tile, source(c, 0, 1, c));
    painter.drawImage(QRectF(l + c, t + h - c, middleW, c), *tile, source(c, far, 1, c));
    painter.drawImage(QRectF(l, t + c, c, middleH), *tile, source(0, c, c, 1));
    painter.drawImage(QRectF(l + w - c, t + c, c, middleH), *tile, source(far, c, c, 1));
    // The inside.
    const QRectF inside(l + c, t + c, middleW, middleH);
    if (fill.alpha() == 255)
        painter.fillRect(inside, fill);
    else
        painter.drawImage(inside, *tile, source(c, c, 1, 1));
    painter.restore();
}

} // namespace KitPaint
