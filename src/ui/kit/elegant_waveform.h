#pragma once

#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <QHash>
#include <QImage>

class KitAnimation;

struct WaveformStyle {
    QRgb colour = AppTheme::secondary;
    int rotationMs = 8000;
    int pulseMs = 5000;
    qreal monogramBox = 200;
    qreal monogramInset = 40;
    int rings = 12;
    int starsPerRing = 80;
};

namespace WaveformStyles {
inline constexpr WaveformStyle standard {};
} // namespace WaveformStyles

// The animated ring of stars around the brand monogram behind the voice
// conversation: twelve rings turning in alternate directions and the
// monogram breathing between 96 % and 102 %. Active: both animations run;
// inactive: they freeze where they stand. The intensity (0 to 1, 1 at
// first) is how strongly the stars show: their opacity is scaled by it.
class ElegantWaveform : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantWaveform(
        QWidget* parent = nullptr, const WaveformStyle& style = WaveformStyles::standard);

    void setActive(bool active);
    bool isActive() const { return _active; }
    void setIntensity(qreal intensity);
    qreal intensity() const { return _intensity; }
    qreal rotation() const;
    qreal pulseScale() const;

    // The monogram's scale for a pulse animation value (0..1).
    static qreal pulseScaleAt(qreal t);
    // One ring's opacity and radius fraction of R (t = i / (rings - 1)).
    static qreal ringOpacity(int ring, int rings = 12);
    static qreal ringRadius(int ring, qreal outerRadius, int rings = 12);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void themeChanged() override;

private:
    const QImage& glowSprite(qreal starSize, const QColor& colour);

    WaveformStyle _style;
    bool _active = false;
    qreal _intensity = 1.0;
    KitAnimation* _rotation;
    KitAnimation* _pulse;
    QHash<quint64, QImage> _glowCache;
};
