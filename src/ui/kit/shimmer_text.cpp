#include "ui/kit/shimmer_text.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {
constexpr int sheenPeriodMs = 1600;
constexpr qreal sheenFrom = -0.5;
constexpr qreal sheenTo = 1.5;
} // namespace

ShimmerText::ShimmerText(const QString& text, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
    , _sheen(new KitAnimation(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
}

void ShimmerText::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ShimmerText::setTextSpec(const TextSpec& spec)
{
    _spec = spec;
    updateGeometry();
    update();
}

void ShimmerText::setColour(std::optional<KitInk> colour)
{
    _colour = colour;
    update();
}

void ShimmerText::setMaxLines(int lines)
{
    _maxLines = qMax(1, lines);
    updateGeometry();
}

QColor ShimmerText::baseColour() const
{
    return _colour ? _colour->resolve(this) : AppTheme::warmTextMutedClr(this);
}

qreal ShimmerText::sheenPosition() const
{
    return sheenFrom + (sheenTo - sheenFrom) * _sheen->value();
}

QSize ShimmerText::sizeHint() const
{
    const QSizeF s = KitPaint::measureText(this, _spec, _text, KitPaint::unboundedWidth, _maxLines);
    return { int(std::ceil(s.width())), int(std::ceil(qMax(s.height(), KitPaint::lineHeight(this, _spec)))) };
}

QSize ShimmerText::minimumSizeHint() const
{
    return { 0, int(KitPaint::lineHeight(this, _spec)) };
}

int ShimmerText::heightForWidth(int width) const
{
    return int(std::ceil(qMax(KitPaint::measureText(this, _spec, _text, width, _maxLines).height(),
        KitPaint::lineHeight(this, _spec))));
}

void ShimmerText::showEvent(QShowEvent* event)
{
    _sheen->startLoop(sheenPeriodMs);
    KitWidget::showEvent(event);
}

void ShimmerText::hideEvent(QHideEvent* event)
{
    _sheen->stop();
    KitWidget::hideEvent(event);
}

void ShimmerText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor base = baseColour();
    const QColor highlight = AppTheme::withAlpha(base, 0.4);
    const qreal w = width();
    const qreal pos = sheenPosition();
    auto xAt = [w](qreal alignment) { return (alignment + 1) / 2 * w; };
    QLinearGradient g(QPointF(xAt(pos - 1), 0), QPointF(xAt(pos + 1), 0));
    g.setColorAt(0, base);
    g.setColorAt(0.5, highlight);
    g.setColorAt(1, base);
    // Text drawn with a gradient pen takes colour only where its glyphs are.
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing);
        KitPaint::drawText(lp, this, _spec, _text, QPointF(0, 0), w, QColor(AppTheme::inkOnFill), _maxLines);
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.fillRect(QRectF(0, 0, w, height()), g);
    }
    p.drawImage(QPointF(0, 0), layer);
}
