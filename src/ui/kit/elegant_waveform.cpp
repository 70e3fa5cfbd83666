#include "ui/kit/elegant_waveform.h"

#include "config/brand_config.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"

#include <QEasingCurve>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal glowSigma = 2.0;

QImage blurred(const QImage& source, qreal sigma)
{
    QGraphicsScene scene;
    QGraphicsPixmapItem item(QPixmap::fromImage(source));
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(sigma * 3);
    item.setGraphicsEffect(blur);
    scene.addItem(&item);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    scene.render(&p, QRectF(), QRectF(0, 0, source.width(), source.height()));
    p.end();
    scene.removeItem(&item);
    return out;
}
} // namespace

ElegantWaveform::ElegantWaveform(QWidget* parent, const WaveformStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _rotation(new KitAnimation(this))
    , _pulse(new KitAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ElegantWaveform::setActive(bool active)
{
    if (_active == active)
        return;
    _active = active;
    if (active) {
        _rotation->startLoop(_style.rotationMs);
        _pulse->startLoop(_style.pulseMs);
    } else {
        _rotation->stop();
        _pulse->stop();
    }
}

void ElegantWaveform::setIntensity(qreal intensity)
{
    intensity = std::clamp(intensity, 0.0, 1.0);
    if (qFuzzyCompare(_intensity, intensity))
        return;
    _intensity = intensity;
    _glowCache.clear(); // the glow's colour carries the opacity
    update();
}

qreal ElegantWaveform::rotation() const
{
    return _rotation->value();
}
qreal ElegantWaveform::pulseScale() const
{
    return pulseScaleAt(_pulse->value());
}

qreal ElegantWaveform::pulseScaleAt(qreal value)
{
    const qreal t = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(qBound(0.0, value, 1.0));
    constexpr qreal low = 0.96, high = 1.02;
    if (t < 0.45)
        return low + (high - low) * (t / 0.45);
    if (t < 0.55)
        return high;
    if (t < 0.90)
        return high - (high - low) * ((t - 0.55) / 0.35);
    return low;
}

qreal ElegantWaveform::ringOpacity(int ring, int rings)
{
    const qreal t = rings > 1 ? qreal(ring) / (rings - 1) : 0;
    const qreal b = std::sin(t * M_PI) * 0.8 + 0.2;
    return std::clamp(b * 0.8, 0.3, 0.8);
}

qreal ElegantWaveform::ringRadius(int ring, qreal outerRadius, int rings)
{
    const qreal t = rings > 1 ? qreal(ring) / (rings - 1) : 0;
    return 0.4 * outerRadius + (outerRadius - 0.4 * outerRadius) * t;
}

QSize ElegantWaveform::sizeHint() const
{
    return { px(320), px(320) };
}

void ElegantWaveform::themeChanged()
{
    _glowCache.clear();
    update();
}

const QImage& ElegantWaveform::glowSprite(qreal starSize, const QColor& colour)
{
    const quint64 key = (quint64(std::lround(starSize * 100)) << 32) | colour.rgba();
    auto it = _glowCache.find(key);
    if (it != _glowCache.end())
        return *it;
    const qreal radius = 1.2 * starSize;
    const int side = int(std::ceil(2 * (radius + 3 * glowSigma))) + 2;
    QImage dot(side, side, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    {
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    }
    return *_glowCache.insert(key, blurred(dot, glowSigma));
}

void ElegantWaveform::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgba(_style.colour);
    const qreal m = qMin(width(), height());
    const qreal outer = m / 2.5;
    const QPointF c = QRectF(rect()).center();
    const qreal v = _rotation->value();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < _style.rings; ++i) {
        const qreal t = _style.rings > 1 ? qreal(i) / (_style.rings - 1) : 0;
        const qreal b = std::sin(t * M_PI) * 0.8 + 0.2;
        const qreal ringAlpha = ringOpacity(i, _style.rings);
        const qreal alpha = ringAlpha * _intensity;
        const qreal d = ringRadius(i, outer, _style.rings);
        const qreal speed = 0.3 + 0.2 * t;
        const qreal s = (b * 0.5 + 1) * 2 * zoom();
        const QColor star = AppTheme::withAlpha(base, alpha);
        const QImage* glow
            = ringAlpha > 0.5 && alpha > 0 ? &glowSprite(s, AppTheme::withAlpha(base, alpha * 0.3)) : nullptr;
        QPolygonF shape;
        for (int n = 0; n < 8; ++n) {
            const qreal a = n * M_PI / 4;
            const qreal r = (n % 2 == 0) ? s : 0.4 * s;
            shape << QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.setBrush(star);
        for (int j = 0; j < _style.starsPerRing; ++j) {
            qreal theta = qreal(j) / _style.starsPerRing * 2 * M_PI;
            const qreal turn = v * 2 * M_PI * speed;
            theta += (i % 2 == 0) ? turn : -turn;
            const QPointF at = c + QPointF(d * std::cos(theta), d * std::sin(theta));
            if (glow)
                p.drawImage(at - QPointF(glow->width() / 2.0, glow->height() / 2.0), *glow);
            p.drawPolygon(shape.translated(at));
        }
    }

    const qreal boxSide = pxf(_style.monogramBox) * pulseScale();
    const qreal inset = pxf(_style.monogramInset) * pulseScale();
    const QRectF box(c.x() - boxSide / 2, c.y() - boxSide / 2, boxSide, boxSide);
    const QRectF mono = box.adjusted(inset, inset, -inset, -inset);
    if (!KitIcons::paintSvg(p, mono, BrandConfig::asset(QStringLiteral("monogram.svg")), base)) {
        // No monogram asset: a neutral generated monogram of the brand's initial.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(base, 3 * zoom()));
        p.drawEllipse(mono.adjusted(2, 2, -2, -2));
        QFont f = KitPaint::font(this, TextSpec { 52, 700, 0, 1.0 });
        f.setPixelSize(qMax(1, int(mono.height() * 0.5)));
        p.setFont(f);
        p.setPen(base);
        p.drawText(mono, Qt::AlignCenter, BrandConfig::appName().left(1).toUpper());
    }
}
