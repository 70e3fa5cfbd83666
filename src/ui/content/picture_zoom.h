#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// How far a picture shown whole in an area is zoomed and moved: the wheel
// zooms in and out by a quarter a notch between the fitted size and
// `maxZoom`, a drag moves a zoomed picture, and back at the fitted size it
// stands in the middle again.
class PictureZoom {
public:
    explicit PictureZoom(qreal maxZoom);

    qreal factor() const { return _factor; }
    QPointF pan() const { return _pan; }
    bool isZoomed() const { return _factor > 1.0; }

    // A wheel turn: up zooms in, down zooms out; a sideways one does nothing.
    void wheel(int verticalDelta);
    // Moves a zoomed picture by `delta`; false (and no move) at the fitted size.
    bool drag(QPointF delta);
    // Between the fitted size and twice it, as a double click does.
    void toggle();
    void reset();

    // Where `picture` is drawn in `area`: whole and centred, then zoomed
    // about the middle and moved.
    QRectF place(QSizeF picture, const QRectF& area) const;
    // The same at the fitted size, unmoved.
    static QRectF fit(QSizeF picture, const QRectF& area);

private:
    qreal _maxZoom;
    qreal _factor = 1.0;
    QPointF _pan;
};
