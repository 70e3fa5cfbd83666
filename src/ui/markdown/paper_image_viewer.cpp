#include "ui/markdown/paper_image_viewer.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace {

constexpr qreal kEdge = 16; // close button from the top and right edges
constexpr qreal kCloseIcon = 20;
constexpr qreal kClosePadding = 8;
constexpr qreal kMargin = 24; // around the fitted picture
constexpr qreal kMaxZoom = 5.0;
constexpr qreal kBarrierAlpha = 0.85;

class CloseButton : public KitTapWidget {
public:
    CloseButton(std::function<void()> onPressed, QWidget* parent)
        : KitTapWidget(std::move(onPressed), parent)
    {
        setToolTip(QStringLiteral("Close"));
    }
    QSize sizeHint() const override
    {
        const int side = px(kCloseIcon + 2 * kClosePadding);
        return { side, side };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(QColor(AppTheme::veilInk),
            isPressed()       ? 0.20
                : isHovered() ? 0.16
                              : 0.12));
        p.drawEllipse(QRectF(rect()));
        const qreal m = pxf(kClosePadding);
        KitIcons::paint(
            p, QRectF(rect()).adjusted(m, m, -m, -m), KitIcon::close, QColor(AppTheme::inkOnFill));
    }
};

} // namespace

PaperImageViewer* PaperImageViewer::open(QWidget* context, const QString& src, const QImage& image)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    auto* viewer = new PaperImageViewer(host, src, image);
    viewer->OverlayEntry::open();
    return viewer;
}

PaperImageViewer::PaperImageViewer(OverlayHost* host, const QString& src, const QImage& image)
    : OverlayEntry(host)
    , _src(src)
    , _image(image)
    , _close(new CloseButton([this] { dismiss(); }, this))
{
    setBarrierColor(AppTheme::withAlpha(QColor(AppTheme::shadowInk), kBarrierAlpha));
    setTransition(150, QEasingCurve::OutCubic);
    if (_image.isNull()) {
        const QUrl url(src);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
            QPointer<PaperImageViewer> guard(this);
            KitImageSource::fetch(url, this, [guard](const QImage& loaded) {
                if (!guard || loaded.isNull())
                    return;
                guard->_image = loaded;
                guard->update();
            });
        }
    }
}

void PaperImageViewer::layoutContent()
{
    const QSize hint = _close->sizeHint();
    const int edge = ZoomScope::px(this, kEdge);
    _close->setGeometry(width() - edge - hint.width(), edge, hint.width(), hint.height());
    clampPan();
}

QRectF PaperImageViewer::imageRect() const
{
    if (_image.isNull())
        return {};
    const qreal margin = kMargin;
    const QSizeF area(qMax<qreal>(1, width() - 2 * margin), qMax<qreal>(1, height() - 2 * margin));
    QSizeF natural = QSizeF(_image.size()) / qMax<qreal>(1, _image.devicePixelRatio());
    QSizeF fitted = natural.scaled(area, Qt::KeepAspectRatio);
    if (natural.width() <= area.width() && natural.height() <= area.height())
        fitted = natural;
    const QSizeF shown = fitted * _zoom;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + _pan;
    return QRectF(
        centre.x() - shown.width() / 2, centre.y() - shown.height() / 2, shown.width(), shown.height());
}

bool PaperImageViewer::isOnSurface(const QPoint& pos) const
{
    return _close->geometry().contains(pos) || imageRect().contains(pos);
}

void PaperImageViewer::paintEvent(QPaintEvent* event)
{
    OverlayEntry::paintEvent(event);
    if (_image.isNull())
        return;
    QPainter p(this);
    p.setOpacity(transitionValue());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), _image);
}

void PaperImageViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && imageRect().contains(event->position())) {
        _panning = true;
        _lastPos = event->position();
        event->accept();
        return;
    }
    OverlayEntry::mousePressEvent(event);
}

void PaperImageViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (_panning) {
        _pan += event->position() - _lastPos;
        _lastPos = event->position();
        clampPan();
        update();
        event->accept();
        return;
    }
    OverlayEntry::mouseMoveEvent(event);
}

void PaperImageViewer::mouseReleaseEvent(QMouseEvent* event)
{
    if (_panning) {
        _panning = false;
        event->accept();
        return;
    }
    OverlayEntry::mouseReleaseEvent(event);
}

void PaperImageViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (imageRect().contains(event->position())) {
        setZoom(_zoom > 1.01 ? 1.0 : 2.0, event->position());
        event->accept();
        return;
    }
    OverlayEntry::mouseDoubleClickEvent(event);
}

void PaperImageViewer::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        setZoom(_zoom * std::pow(1.15, steps), event->position());
}

void PaperImageViewer::setZoom(qreal zoom, const QPointF& anchor)
{
    const qreal next = qBound<qreal>(1.0, zoom, kMaxZoom);
    if (qFuzzyCompare(next, _zoom))
        return;
    // Keep the point under the pointer where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + _pan;
    const QPointF fromCentre = anchor - centre;
    _pan -= fromCentre * (next / _zoom - 1.0);
    _zoom = next;
    clampPan();
    update();
}

void PaperImageViewer::clampPan()
{
    if (_image.isNull() || _zoom <= 1.0) {
        _pan = {};
        return;
    }
    const QRectF r = imageRect();
    const qreal spareX = qMax<qreal>(0, (r.width() - width()) / 2 + kMargin);
    const qreal spareY = qMax<qreal>(0, (r.height() - height()) / 2 + kMargin);
    _pan.setX(qBound(-spareX, _pan.x(), spareX));
    _pan.setY(qBound(-spareY, _pan.y(), spareY));
}
