#include "ui/kit/status_pill.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr qreal padX = 8;
constexpr qreal padY = 3;
constexpr qreal iconSize = 11;
constexpr qreal iconGap = 4;
} // namespace

StatusPill::StatusPill(const QString& text, const QColor& colour, KitIcon icon, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
    , _colour(colour)
    , _icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void StatusPill::set(const QString& text, const QColor& colour, KitIcon icon)
{
    _text = text;
    _colour = colour;
    _icon = icon;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize StatusPill::sizeHint() const
{
    const qreal iconPart = _icon == KitIcon::none ? 0 : pxf(iconSize + iconGap);
    return { int(std::ceil(KitPaint::textWidth(this, label, _text) + iconPart + pxf(2 * padX))),
        int(std::ceil(KitPaint::lineHeight(this, label) + pxf(2 * padY))) };
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize hint = sizeHint();
    const QRectF r(
        0.5, (height() - hint.height()) / 2.0 + 0.5, qMin(width(), hint.width()) - 1.0, hint.height() - 1.0);
    const QPainterPath path = KitPaint::roundedRect(r, r.height() / 2);
    const QColor fill = AppTheme::withAlpha(_colour, 0.12);
    p.fillPath(path, fill);
    p.setPen(QPen(AppTheme::withAlpha(_colour, 0.35), 1));
    p.drawPath(path);
    const QColor ink = AppTheme::readableOn(_colour, fill, this);
    qreal x = r.left() + pxf(padX);
    if (_icon != KitIcon::none) {
        const qreal size = pxf(iconSize);
        KitIcons::paint(p, QRectF(x, r.center().y() - size / 2, size, size), _icon, ink);
        x += size + pxf(iconGap);
    }
    const QFont f = KitPaint::font(this, label);
    p.setFont(f);
    p.setPen(ink);
    const QRectF textRect(x, r.top(), r.right() - pxf(padX) - x + 1, r.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(f).elidedText(_text, Qt::ElideRight, textRect.width() + 1));
}
