#include "ui/artifact_viewers/crop_overlay.h"

#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace crop_overlay {

namespace {

constexpr double minimumShare = 0.05;

// `value` clamped to lo..hi; when the bounds cross, `current` stays.
double clampEdge(double value, double lo, double hi, double current)
{
    if (lo > hi)
        return current;
    return std::clamp(value, lo, hi);
}

} // namespace

QRectF movedBody(const QRectF& rect, double dx, double dy, double width, double height)
{
    const double limitedX = std::clamp(dx, -rect.left(), std::max(-rect.left(), width - rect.right()));
    const double limitedY = std::clamp(dy, -rect.top(), std::max(-rect.top(), height - rect.bottom()));
    return rect.translated(limitedX, limitedY);
}

QRectF draggedCorner(const QRectF& rect, Corner corner, double dx, double dy, double width, double height)
{
    double left = rect.left();
    double top = rect.top();
    double right = rect.right();
    double bottom = rect.bottom();
    const double minWidth = minimumShare * width;
    const double minHeight = minimumShare * height;
    const bool leftEdge = corner == Corner::topLeft || corner == Corner::bottomLeft;
    const bool topEdge = corner == Corner::topLeft || corner == Corner::topRight;
    if (leftEdge)
        left = clampEdge(left + dx, 0.0, right - minWidth, left);
    else
        right = clampEdge(right + dx, left + minWidth, width, right);
    if (topEdge)
        top = clampEdge(top + dy, 0.0, bottom - minHeight, top);
    else
        bottom = clampEdge(bottom + dy, top + minHeight, height, bottom);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::array<double, 4> toFractions(const QRectF& rect, double width, double height)
{
    return { std::clamp(rect.left() / width, 0.0, 1.0), std::clamp(rect.top() / height, 0.0, 1.0),
        std::clamp(rect.right() / width, 0.0, 1.0), std::clamp(rect.bottom() / height, 0.0, 1.0) };
}

QRectF toPixels(const std::array<double, 4>& fractions, double width, double height)
{
    return QRectF(QPointF(fractions[0] * width, fractions[1] * height),
        QPointF(fractions[2] * width, fractions[3] * height));
}

} // namespace crop_overlay

using crop_overlay::Corner;

CropOverlay::CropOverlay(OnChange onChange, QWidget* parent)
    : QWidget(parent)
    , _onChange(std::move(onChange))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CropOverlay::setCrop(const std::array<double, 4>& fractions)
{
    if (fractions == _crop)
        return;
    _crop = fractions;
    update();
}

QRectF CropOverlay::cropRect() const
{
    if (width() <= 0 || height() <= 0)
        return {};
    return crop_overlay::toPixels(_crop, width(), height());
}

QRect CropOverlay::handleRect(Corner corner) const
{
    // A corner on the picture's edge would leave three quarters of its
    // handle outside the overlay, unseen and out of the pointer's reach: the
    // handle moves in to lie whole inside.
    const QPointF at = handleCentre(corner);
    return QRect(qRound(at.x() - handleHalf), qRound(at.y() - handleHalf), 2 * handleHalf, 2 * handleHalf);
}

QPointF CropOverlay::handleCentre(Corner corner) const
{
    const QPointF at = cornerPoint(corner);
    const double half = handleHalf;
    return { std::clamp(at.x(), half, std::max(half, width() - half)),
        std::clamp(at.y(), half, std::max(half, height() - half)) };
}

QPointF CropOverlay::cornerPoint(Corner corner) const
{
    const QRectF rect = cropRect();
    QPointF at;
    switch (corner) {
    case Corner::topLeft:
        at = rect.topLeft();
        break;
    case Corner::topRight:
        at = rect.topRight();
        break;
    case Corner::bottomLeft:
        at = rect.bottomLeft();
        break;
    case Corner::bottomRight:
        at = rect.bottomRight();
        break;
    }
    return at;
}

CropOverlay::Grab CropOverlay::grabAt(const QPointF& point) const
{
    if (width() <= 0 || height() <= 0)
        return Grab::none;
    // The handles lie above the body.
    const std::pair<Corner, Grab> corners[] { { Corner::bottomRight, Grab::bottomRight },
        { Corner::bottomLeft, Grab::bottomLeft }, { Corner::topRight, Grab::topRight },
        { Corner::topLeft, Grab::topLeft } };
    for (const auto& [corner, grab] : corners) {
        if (handleRect(corner).contains(point.toPoint()))
            return grab;
    }
    return cropRect().contains(point) ? Grab::body : Grab::none;
}

void CropOverlay::updateCursor(const QPointF& point)
{
    const Grab grab = _grab != Grab::none ? _grab : grabAt(point);
    if (grab == Grab::none)
        unsetCursor();
    else if (grab == Grab::body)
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(_grab != Grab::none ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void CropOverlay::mousePressEvent(QMouseEvent* event)
{
    _grab = event->button() == Qt::LeftButton ? grabAt(event->position()) : Grab::none;
    _last = event->position();
    updateCursor(event->position());
    if (_grab == Grab::none)
        event->ignore();
}

void CropOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (_grab == Grab::none) {
        updateCursor(event->position());
        return;
    }
    const QPointF delta = event->position() - _last;
    _last = event->position();
    if (delta.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF rect = cropRect();
    QRectF next;
    switch (_grab) {
    case Grab::body:
        next = crop_overlay::movedBody(rect, delta.x(), delta.y(), width(), height());
        break;
    case Grab::topLeft:
        next = crop_overlay::draggedCorner(rect, Corner::topLeft, delta.x(), delta.y(), width(), height());
        break;
    case Grab::topRight:
        next = crop_overlay::draggedCorner(rect, Corner::topRight, delta.x(), delta.y(), width(), height());
        break;
    case Grab::bottomLeft:
        next = crop_overlay::draggedCorner(rect, Corner::bottomLeft, delta.x(), delta.y(), width(), height());
        break;
    case Grab::bottomRight:
        next
            = crop_overlay::draggedCorner(rect, Corner::bottomRight, delta.x(), delta.y(), width(), height());
        break;
    case Grab::none:
        return;
    }
    if (_onChange)
        _onChange(crop_overlay::toFractions(next, width(), height()));
}

void CropOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    _grab = Grab::none;
    updateCursor(event->position());
}

void CropOverlay::paintEvent(QPaintEvent*)
{
    const QRectF rect = cropRect();
    if (rect.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, width(), height()));
    QPainterPath kept;
    kept.addRect(rect);
    p.fillPath(outside.subtracted(kept), AppTheme::role(this, ThemeRoles::cropShade));
    const QColor line = AppTheme::role(this, ThemeRoles::cropLine);
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
    QColor grid = line;
    grid.setAlphaF(0.35);
    p.setPen(QPen(grid, 0.75));
    for (int i = 1; i <= 2; ++i) {
        const double x = rect.left() + rect.width() * i / 3.0;
        const double y = rect.top() + rect.height() * i / 3.0;
        p.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        p.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    }
    const QColor accent = AppTheme::role(this, ThemeRoles::mediaAccent);
    p.setBrush(line);
    p.setPen(QPen(accent, 2));
    // Each dot sits on its handle, moved in with it.
    for (const Corner corner : { Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight })
        p.drawEllipse(handleCentre(corner), 6, 6);
}
