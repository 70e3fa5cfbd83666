#include "shell/auth_decorative_background.h"

#include "ui/style/app_theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <numbers>

namespace {

void paintGlow(QPainter& painter, const QRectF& box, const QColor& colour)
{
    QRadialGradient gradient(box.center(), box.width() / 2);
    QColor rim = colour;
    rim.setAlphaF(0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, rim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(box);
}

void paintRotatedLines(QPainter& painter, const QRectF& box, qreal radians, const QColor& colour)
{
    painter.save();
    painter.translate(box.center());
    painter.rotate(radians * 180.0 / std::numbers::pi);
    painter.translate(-box.center());
    AuthDecorativeBackground::paintFineLines(painter, box, colour);
    painter.restore();
}

} // namespace

AuthDecorativeBackground::AuthDecorativeBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

AuthDecorativeBackground::~AuthDecorativeBackground() = default;

AuthDecorativeBackground::Colours AuthDecorativeBackground::Colours::of(bool dark)
{
    return { AppTheme::role(dark, ThemeRoles::backdropGlowTop),
        AppTheme::role(dark, ThemeRoles::backdropGlowBottom), AppTheme::role(dark, ThemeRoles::backdropDots),
        AppTheme::role(dark, ThemeRoles::backdropLines) };
}

void AuthDecorativeBackground::paintDotGrid(QPainter& painter, const QSizeF& size, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (qreal x = 20; x < size.width(); x += 40) {
        for (qreal y = 20; y < size.height(); y += 40)
            painter.drawEllipse(QPointF(x, y), 1.2, 1.2);
    }
}

void AuthDecorativeBackground::paintFineLines(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.setPen(QPen(colour, 0.8));
    for (qreal y = 0; y < box.height(); y += 8)
        painter.drawLine(QPointF(box.left(), box.top() + y), QPointF(box.right(), box.top() + y));
}

void AuthDecorativeBackground::paintBackdrop(QPainter& painter, const QSizeF& size, const Colours& colours)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    paintGlow(painter, QRectF(w + 60 - 320, -80, 320, 320), colours.glowTop);
    paintGlow(painter, QRectF(-80, h + 100 - 400, 400, 400), colours.glowBottom);
    paintDotGrid(painter, size, colours.dots);
    paintRotatedLines(painter, QRectF(20, 40, 200, 120), -std::numbers::pi / 6, colours.lines);
    paintRotatedLines(
        painter, QRectF(w - 30 - 180, h - 60 - 100, 180, 100), std::numbers::pi / 5, colours.lines);
}

AuthDecorativeBackground::Key AuthDecorativeBackground::currentKey() const
{
    return { size(), devicePixelRatioF(), AppTheme::isDark(this) };
}

QImage AuthDecorativeBackground::draw(const Key& key, const Colours& colours)
{
    QImage image(key.size * key.dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintBackdrop(painter, QSizeF(key.size), colours);
    return image;
}

void AuthDecorativeBackground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the first size is drawn ahead: later ones come from the window
    // being resized, where every frame paints the whole backdrop anyway.
    if (!_image.isNull() || _ahead || size().isEmpty())
        return;
    _aheadKey = currentKey();
    _ahead
        = runAhead([key = _aheadKey, colours = Colours::of(_aheadKey.dark)] { return draw(key, colours); });
}

void AuthDecorativeBackground::paintEvent(QPaintEvent*)
{
    const Key key = currentKey();
    if (key.size.isEmpty())
        return;
    if (_image.isNull() || _imageKey != key) {
        if (_ahead && _aheadKey == key)
            _image = _ahead->result();
        else
            _image = draw(key, Colours::of(key.dark));
        _imageKey = key;
    }
    // Once the first image is in, nothing more is drawn ahead.
    _ahead.reset();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), _image);
}
