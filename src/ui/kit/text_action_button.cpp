#include "ui/kit/text_action_button.h"

#include "ui/kit/kit_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

TextActionButton::TextActionButton(const QString& text, QWidget* parent, const TextActionButtonStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _text(text)
{
    setClickable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void TextActionButton::setText(const QString& text)
{
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextActionButton::setIcon(KitIcon icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

QColor TextActionButton::currentFill() const
{
    if (!isEnabled())
        return Qt::transparent;
    if (isPressed())
        return _style.pressFill.resolve(this);
    if (isHovered())
        return _style.hoverFill.resolve(this);
    return Qt::transparent;
}

QSize TextActionButton::sizeHint() const
{
    qreal w = KitPaint::textWidth(this, _style.label, _text);
    if (_icon != KitIcon::none)
        w += pxf(_style.iconSize) + (_text.isEmpty() ? 0 : pxf(_style.iconGap));
    const qreal h
        = qMax(KitPaint::lineHeight(this, _style.label), _icon != KitIcon::none ? pxf(_style.iconSize) : 0.0);
    return { int(std::ceil(w + pxf(_style.padding.horizontal()))),
        int(std::ceil(h + pxf(_style.padding.vertical()))) };
}

void TextActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QColor fill = currentFill();
    if (fill.alpha() > 0)
        p.fillPath(KitPaint::roundedRect(r, pxf(_style.radius)), fill);
    if (!isEnabled())
        p.setOpacity(_style.disabledOpacity);
    const QColor content = _style.content.resolve(this);
    qreal x = pxf(_style.padding.left);
    if (_icon != KitIcon::none) {
        const qreal s = pxf(_style.iconSize);
        KitIcons::paint(p, QRectF(x, r.center().y() - s / 2, s, s), _icon, content);
        x += s + pxf(_style.iconGap);
    }
    const qreal lh = KitPaint::lineHeight(this, _style.label);
    KitPaint::drawText(p, this, _style.label, _text, QPointF(x, r.center().y() - lh / 2),
        r.width() - x - pxf(_style.padding.right), content, 1);
    p.setOpacity(1.0);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, r, pxf(_style.radius));
}
