#pragma once

#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>

// The crop rectangle's arithmetic in pixels of the covered area, without
// widgets.
namespace crop_overlay {

enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

// The rectangle shifted by (dx, dy), kept inside a `width` × `height` area.
QRectF movedBody(const QRectF& rect, double dx, double dy, double width, double height);
// The rectangle with `corner` dragged by (dx, dy): that corner's two edges
// move, at least 5 % of the area apart from the opposite ones and inside
// it. An edge already closer than that to its opposite stays where it is.
QRectF draggedCorner(const QRectF& rect, Corner corner, double dx, double dy, double width, double height);
// Pixels to fractions of the area, each clamped to 0..1 (left, top,
// right, bottom).
std::array<double, 4> toFractions(const QRectF& rect, double width, double height);
QRectF toPixels(const std::array<double, 4>& fractions, double width, double height);

} // namespace crop_overlay

// The crop control over the turned and mirrored picture: the kept part as
// a rectangle with a rule-of-thirds grid, everything outside it shaded; its
// body and four corners drag. It keeps no state of its own: every drag
// reports the new fractions, and it shows what it was last given.
class CropOverlay : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(std::array<double, 4> fractions)>;

    explicit CropOverlay(OnChange onChange, QWidget* parent = nullptr);

    // Left, top, right, bottom as fractions of the overlay.
    void setCrop(const std::array<double, 4>& fractions);
    const std::array<double, 4>& crop() const { return _crop; }
    // The rectangle in pixels; empty when the overlay has no space.
    QRectF cropRect() const;
    // The pointer area of a corner handle: 22 px, centred on the corner, or
    // moved in just enough to lie inside the overlay.
    QRect handleRect(crop_overlay::Corner corner) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Grab { none, body, topLeft, topRight, bottomLeft, bottomRight };
    Grab grabAt(const QPointF& point) const;
    QPointF cornerPoint(crop_overlay::Corner corner) const;
    // Where a corner's handle and dot are centred: on the corner, or moved
    // in just enough for the handle to lie inside the overlay.
    QPointF handleCentre(crop_overlay::Corner corner) const;
    static constexpr int handleHalf = 11;
    void updateCursor(const QPointF& point);

    OnChange _onChange;
    std::array<double, 4> _crop { 0, 0, 1, 1 };
    Grab _grab = Grab::none;
    QPointF _last;
};
