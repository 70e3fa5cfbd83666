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

void AuthDecorativeBackground::paintBackdrop(QPainter& painter, const QSizeF& size, bool dark)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    paintGlow(
        painter, QRectF(w + 60 - 320, -80, 320, 320), AppTheme::role(dark, ThemeRoles::backdropGlowTop));
    paintGlow(
        painter, QRectF(-80, h + 100 - 400, 400, 400), AppTheme::role(dark, ThemeRoles::backdropGlowBottom));
    paintDotGrid(painter, size, AppTheme::role(dark, ThemeRoles::backdropDots));
    const QColor lines = AppTheme::role(dark, ThemeRoles::backdropLines);
    paintRotatedLines(painter, QRectF(20, 40, 200, 120), -std::numbers::pi / 6, lines);
    paintRotatedLines(painter, QRectF(w - 30 - 180, h - 60 - 100, 180, 100), std::numbers::pi / 5, lines);
}

void AuthDecorativeBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackdrop(painter, QSizeF(size()), AppTheme::isDark(this));
}
