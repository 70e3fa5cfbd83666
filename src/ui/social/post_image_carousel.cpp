#include "ui/social/post_image_carousel.h"

#include "ui/content/media_image_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// How far the pointer may move before a press counts as a drag, not a tap.
constexpr int tapSlop = 6;
// How far a sideways drag has to go to turn the page.
constexpr int pageDrag = 60;
constexpr qreal maxZoom = 4.0;
constexpr int turnMs = 250;
constexpr TextSpec counterSpec { 14, 500, 0.2, 1.3 };
} // namespace

PostImageCarousel::PostImageCarousel(QStringList images, int initialIndex, QWidget* window)
    : KitWidget(window)
    , _images(std::move(images))
    , _current(_images.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(_images.size()) - 1))
    , _zoom(maxZoom)
{
    _slide = _current;
    _turn = new QPropertyAnimation(this, "slide", this);
    _turn->setDuration(turnMs);
    _turn->setEasingCurve(QEasingCurve::OutCubic);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    _close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"), this,
        ElegantIconButtonStyle { .size = 28, .glyph = 28, .overlay = KitOverlay::iconButton });
    _close->setOnDarkGround();
    connect(_close, &ElegantIconButton::activated, this, &PostImageCarousel::finish);
    for (int i = 0; i < _images.size(); ++i) {
        _loaded << QImage();
        _failed << false;
        QPointer<PostImageCarousel> guard(this);
        MediaImageLoader::load(_images.at(i), this, [guard, i](const QImage& image) {
            if (!guard)
                return;
            guard->_loaded[i] = image;
            guard->_failed[i] = image.isNull();
            guard->update();
        });
    }
}

PostImageCarousel* PostImageCarousel::open(QWidget* from, const QStringList& images, int index)
{
    if (!from || images.isEmpty())
        return nullptr;
    QWidget* window = from->window();
    auto carousel = new PostImageCarousel(images, index, window);
    carousel->setGeometry(window->rect());
    carousel->show();
    carousel->raise();
    carousel->setFocus();
    return carousel;
}

void PostImageCarousel::setCurrentIndex(int index)
{
    if (_images.isEmpty())
        return;
    index = std::clamp(index, 0, int(_images.size()) - 1);
    if (index == _current)
        return;
    _current = index;
    _zoom.reset();
    // A turn started during another one carries on from where the pages stand.
    _turn->stop();
    _turn->setStartValue(_slide);
    _turn->setEndValue(qreal(index));
    _turn->start();
    update();
}

void PostImageCarousel::setSlide(qreal slide)
{
    _slide = slide;
    update();
}

QString PostImageCarousel::counterText() const
{
    if (_images.size() < 2)
        return {};
    return QString::number(_current + 1) + QStringLiteral(" / ") + QString::number(_images.size());
}

QRect PostImageCarousel::counterRect() const
{
    const QString text = counterText();
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(KitPaint::font(this, counterSpec));
    const int w = metrics.horizontalAdvance(text) + px(24);
    const int h = metrics.height() + px(12);
    return QRect((width() - w) / 2, height() - px(24) - h, w, h);
}

void PostImageCarousel::finish()
{
    Q_EMIT closed();
    close();
}

void PostImageCarousel::keyPressEvent(QKeyEvent* event)
{
    if (KitFocus::isChord(event))
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(_current - 1);
        return;
    case Qt::Key_Right:
        setCurrentIndex(_current + 1);
        return;
    case Qt::Key_Escape:
        finish();
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void PostImageCarousel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    _dragged = false;
    _pressAt = _lastAt = event->position();
}

void PostImageCarousel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!_pressed)
        return;
    if ((event->position() - _pressAt).manhattanLength() > px(tapSlop))
        _dragged = true;
    if (_zoom.drag(event->position() - _lastAt))
        update();
    _lastAt = event->position();
}

void PostImageCarousel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!_pressed || event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    if ((event->position() - _pressAt).manhattanLength() > px(tapSlop))
        _dragged = true;
    if (!_dragged) {
        finish();
        return;
    }
    // A drag on a zoomed picture pans it; otherwise a long enough one turns the page.
    const qreal dx = event->position().x() - _pressAt.x();
    if (!_zoom.isZoomed() && std::abs(dx) >= px(pageDrag))
        setCurrentIndex(_current + (dx < 0 ? 1 : -1));
}

void PostImageCarousel::wheelEvent(QWheelEvent* event)
{
    event->accept();
    _zoom.wheel(event->angleDelta().y());
    update();
}

void PostImageCarousel::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    const QSize cross = _close->sizeHint();
    _close->setGeometry(width() - px(16) - cross.width(), px(16), cross.width(), cross.height());
}

void PostImageCarousel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), AppTheme::shadeF(0.87));
    if (_images.isEmpty())
        return;
    // Each page is a window's width; during a turn two of them are in view.
    for (int i = std::max(0, int(std::floor(_slide)));
         i <= std::min(int(_images.size()) - 1, int(std::ceil(_slide))); ++i) {
        const qreal shift = (i - _slide) * width();
        if (std::abs(shift) >= width())
            continue;
        const QRectF page = QRectF(rect()).translated(shift, 0);
        const QImage& image = _loaded.at(i);
        if (!image.isNull()) {
            // Only the current page is zoomed and panned.
            painter.drawImage(
                i == _current ? _zoom.place(image.size(), page) : PictureZoom::fit(image.size(), page),
                image);
        } else if (_failed.at(i)) {
            const QPointF middle = page.center() + (i == _current ? _zoom.pan() : QPointF());
            const qreal s = pxf(48);
            KitIcons::paint(painter, QRectF(middle - QPointF(s / 2, s / 2), QSizeF(s, s)), KitIcon::image,
                AppTheme::veil(97));
        }
    }
    const QRect pill = counterRect();
    if (!pill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::shadeF(0.54));
        painter.drawRoundedRect(pill, px(16), px(16));
        painter.setPen(QColor(AppTheme::inkOnFill));
        painter.setFont(KitPaint::font(this, counterSpec));
        painter.drawText(pill, Qt::AlignCenter, counterText());
    }
}
