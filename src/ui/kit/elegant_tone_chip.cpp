#include "ui/kit/elegant_tone_chip.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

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

QColor ElegantToneChip::toneColour() const
{
    return _style.colour.isNull() ? ElegantSurface::toneColour(_tone) : _style.colour.resolve(this);
}

QColor ElegantToneChip::fillColour() const
{
    const QColor c = toneColour();
    return _solid ? AppTheme::fillUnderInk(c) : AppTheme::withAlpha(c, _style.tintAlpha);
}

QColor ElegantToneChip::textColour() const
{
    return _solid ? QColor(AppTheme::inkOnFill) : AppTheme::readableOn(toneColour(), fillColour(), this);
}

qreal ElegantToneChip::iconRoom() const
{
    return _style.icon == KitIcon::none ? 0 : pxf(_style.iconSize + _style.iconGap);
}

QSize ElegantToneChip::sizeHint() const
{
    const qreal line = KitPaint::lineHeight(this, _style.label);
    const qreal glyph = _style.icon == KitIcon::none ? 0 : pxf(_style.iconSize);
    return { int(std::ceil(iconRoom() + KitPaint::textWidth(this, _style.label, _text)
                 + pxf(_style.padding.horizontal()))),
        int(std::ceil(std::max(line, glyph) + pxf(_style.padding.vertical()))) };
}

QSize ElegantToneChip::minimumSizeHint() const
{
    return { px(_style.padding.horizontal() + 12) + int(std::ceil(iconRoom())), sizeHint().height() };
}

void ElegantToneChip::paintEvent(QPaintEvent*)
{
    // Lists show the same few chips over and over ("Active", "Paused"): a
    // chip is drawn once per look and size, and then copied, instead of
    // shaping and eliding its text at every paint of every row.
    const QSize hint = sizeHint();
    const QSize chip(qMin(width(), hint.width()), hint.height());
    if (chip.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QColor fill = fillColour();
    const QColor ink = textColour();
    const QString key = QStringLiteral("toneChip|%1|%2|%3|%4x%5@%6|%7,%8,%9,%10|")
                            .arg(fill.rgba())
                            .arg(ink.rgba())
                            .arg(zoom())
                            .arg(chip.width())
                            .arg(chip.height())
                            .arg(dpr)
                            .arg(_style.label.size)
                            .arg(_style.label.weight)
                            .arg(_style.radius)
                            .arg(_style.padding.left)
        + QString::number(int(_style.icon)) + QLatin1Char('|') + _text;
    QPixmap image;
    if (!QPixmapCache::find(key, &image)) {
        image = QPixmap(QSize(int(std::ceil(chip.width() * dpr)), int(std::ceil(chip.height() * dpr))));
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), QSizeF(chip));
        p.fillPath(KitPaint::roundedRect(r, pxf(_style.radius)), fill);
        const QFont f = KitPaint::font(this, _style.label);
        p.setFont(f);
        p.setPen(ink);
        QRectF text = r.adjusted(pxf(_style.padding.left), 0, -pxf(_style.padding.right), 0);
        if (_style.icon != KitIcon::none) {
            const qreal side = pxf(_style.iconSize);
            KitIcons::paint(p, QRectF(text.left(), r.center().y() - side / 2, side, side), _style.icon, ink);
            text.setLeft(text.left() + iconRoom());
        }
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(f).elidedText(_text, Qt::ElideRight, text.width() + 1));
        p.end();
        QPixmapCache::insert(key, image);
    }
    QPainter p(this);
    const QPointF at(0, (height() - chip.height()) / 2.0);
    p.drawPixmap(at, image);
    if (isClickable()) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(at, QSizeF(chip));
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(r, pxf(_style.radius)));
        if (showsFocusRing())
            KitPaint::focusRing(p, this, r, pxf(_style.radius));
    }
}

void ElegantToneChip::clicked()
{
    if (isEnabled())
        Q_EMIT activated();
}
