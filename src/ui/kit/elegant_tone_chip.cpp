#include "ui/kit/elegant_tone_chip.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ElegantToneChip::ElegantToneChip(
    const QString& text, ElegantTone tone, bool solid, QWidget* parent, const ToneChipStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _text(text)
    , _tone(tone)
    , _solid(solid)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void ElegantToneChip::setText(const QString& text)
{
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElegantToneChip::setTone(ElegantTone tone)
{
    _tone = tone;
    update();
}

QColor ElegantToneChip::fillColour() const
{
    const QColor c = ElegantSurface::toneColour(_tone);
    return _solid ? c : AppTheme::withAlpha(c, _style.tintAlpha);
}

QColor ElegantToneChip::textColour() const
{
    return _solid ? QColor(AppTheme::inkOnFill) : ElegantSurface::toneColour(_tone);
}

QSize ElegantToneChip::sizeHint() const
{
    return { int(std::ceil(
                 KitPaint::textWidth(this, _style.label, _text) + pxf(_style.padding.horizontal()))),
        int(std::ceil(KitPaint::lineHeight(this, _style.label) + pxf(_style.padding.vertical()))) };
}

QSize ElegantToneChip::minimumSizeHint() const
{
    return { px(_style.padding.horizontal() + 12), sizeHint().height() };
}

void ElegantToneChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, (height() - sizeHint().height()) / 2.0, qMin<qreal>(width(), sizeHint().width()),
        sizeHint().height());
    p.fillPath(KitPaint::roundedRect(r, pxf(_style.radius)), fillColour());
    const QFont f = KitPaint::font(this, _style.label);
    p.setFont(f);
    p.setPen(textColour());
    const QRectF text = r.adjusted(pxf(_style.padding.left), 0, -pxf(_style.padding.right), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(f).elidedText(_text, Qt::ElideRight, text.width() + 1));
}
