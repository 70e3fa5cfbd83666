#pragma once

#include "ui/kit/overlays/overlay_entry.h"

#include <QImage>
#include <QPointF>
#include <QString>

// The full-window picture viewer of paper-styled markdown: black at 85 %
// over the window, the picture centred and fitted, zoomable with the wheel
// (or a double click) and pannable by dragging, and a round close button
// 16 px from the top and right edges. The button, a tap on the backdrop and
// Esc close it. A picture that cannot be loaded shows nothing.
class PaperImageViewer : public OverlayEntry {
    Q_OBJECT
public:
    // Opens the viewer in `context`'s window for `src`; `image` when already
    // loaded, else it is fetched. Null when there is no window to show it in.
    static PaperImageViewer* open(QWidget* context, const QString& src, const QImage& image = {});

    PaperImageViewer(OverlayHost* host, const QString& src, const QImage& image);

    QString source() const { return _src; }
    bool hasImage() const { return !_image.isNull(); }
    qreal zoomFactor() const { return _zoom; }
    // Where the picture is drawn now, in the viewer's coordinates.
    QRectF imageRect() const;
    QWidget* closeButton() const { return _close; }

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void setZoom(qreal zoom, const QPointF& anchor);
    void clampPan();

    QString _src;
    QImage _image;
    QWidget* _close;
    qreal _zoom = 1.0;
    QPointF _pan;
    bool _panning = false;
    QPointF _lastPos;
};
