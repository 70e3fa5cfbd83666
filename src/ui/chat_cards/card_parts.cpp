#include "ui/chat_cards/card_parts.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace card_parts {

KitLabel* label(
    const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines, QWidget* parent)
{
    auto* l = new KitLabel(text, spec, colour, parent);
    l->setMaxLines(maxLines);
    return l;
}

KitIconView* glyph(char32_t codePoint, qreal size, const KitInk& colour, QWidget* parent)
{
    auto* v = new KitIconView(static_cast<KitIcon>(codePoint), size, colour, parent);
    v->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return v;
}

QBoxLayout* column(QWidget* owner, int spacing)
{
    auto* l = new QVBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

QBoxLayout* row(QWidget* owner, int spacing)
{
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

void relayout(QWidget* changed)
{
    for (QWidget* w = changed; w; w = w->parentWidget()) {
        if (QLayout* l = w->layout())
            l->invalidate();
        w->updateGeometry();
    }
}

} // namespace card_parts

CardPressable::CardPressable(const PressableStyle& style, QWidget* parent)
    : KitWidget(parent)
    , _style(style)
{
    setClickable(style.clickable);
}

void CardPressable::setPressableStyle(const PressableStyle& style)
{
    _style = style;
    setClickable(style.clickable);
    update();
}

void CardPressable::setBorderInk(const KitInk& border)
{
    _style.border = border;
    update();
}

void CardPressable::setClickEnabled(bool enabled)
{
    _style.clickable = enabled;
    setClickable(enabled);
}

void CardPressable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal bw = _style.border.isNull() ? 0 : pxf(_style.borderWidth);
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    QPainterPath shape = KitPaint::roundedRect(r, pxf(_style.radius));
    if (_style.parentClipRadius > 0 && parentWidget()) {
        const QRectF outer(mapFromParent(QPoint(0, 0)), parentWidget()->size());
        shape = shape.intersected(KitPaint::roundedRect(outer, pxf(_style.parentClipRadius)));
    }
    if (!_style.fill.isNull())
        p.fillPath(shape, _style.fill.resolve(this));
    const qreal tint = isHovered() && _style.clickable ? _style.hoverTint : _style.restTint;
    if (tint > 0)
        p.fillPath(shape, AppTheme::subtleOverlay(this, isPressed() ? tint * 1.6 : tint));
    if (bw > 0) {
        p.setPen(QPen(_style.border.resolve(this), bw));
        p.drawPath(shape);
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, r, pxf(_style.radius));
}

CardLinkText::CardLinkText(const QString& text, const TextSpec& spec, const KitInk& colour, bool underlined,
    bool clickable, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
    , _spec(spec)
    , _ink(colour)
    , _underlined(underlined)
{
    setClickable(clickable);
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<SelectableTextSource::Text> CardLinkText::selectableTexts() const
{
    return { Text { _text, _spec, QPointF(0, 0), qreal(width()), 1 } };
}

QSize CardLinkText::sizeHint() const
{
    return { int(std::ceil(KitPaint::textWidth(this, _spec, _text))) + 1,
        int(std::ceil(KitPaint::lineHeight(this, _spec))) + 1 };
}

QSize CardLinkText::minimumSizeHint() const
{
    return { px(24), sizeHint().height() };
}

void CardLinkText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = _ink.resolve(this);
    p.setFont(KitPaint::font(this, _spec));
    const QString shown = p.fontMetrics().elidedText(_text, Qt::ElideRight, width());
    const qreal h = KitPaint::lineHeight(this, _spec);
    const qreal baseline = (h - p.fontMetrics().height()) / 2 + p.fontMetrics().ascent();
    p.setPen(colour);
    p.drawText(QPointF(0, baseline), shown);
    if (_underlined) {
        QColor line = colour;
        line.setAlphaF(0.3);
        const qreal y = baseline + pxf(2);
        p.setPen(QPen(line, std::max<qreal>(1, pxf(1))));
        p.drawLine(
            QPointF(0, y), QPointF(std::min<qreal>(width(), p.fontMetrics().horizontalAdvance(shown)), y));
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, QRectF(rect()), pxf(2));
}
