#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

class QTimer;

struct ProgressRingStyle {
    qreal ring = 30;
    qreal stroke = 3.5;
    qreal gap = 8;
    TextSpec label { 12, 600, 0.6, 1.4 };
    KitInk labelInk = ink(&AppTheme::txtSecondary);
    qreal trackAlpha = 0.15;
    int tooltipDelayMs = 500;
};

namespace ProgressRingStyles {
inline constexpr ProgressRingStyle standard {};
} // namespace ProgressRingStyles

// A small labelled ring for a fraction: a 30 × 30 ring, 8 pixels and the
// label. A tooltip that is not blank shows after the pointer rests 500 ms.
class ElegantProgressRing : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantProgressRing(
        QWidget* parent = nullptr, const ProgressRingStyle& style = ProgressRingStyles::standard);

    // Any value: not a number or infinite counts as 0, others are clamped to 0..1.
    void setValue(double value);
    double fraction() const { return _fraction; }
    void setLabel(const QString& label);
    void setRingColour(const QColor& colour);
    void setRingTooltip(const QString& tooltip);
    // The tooltip that will show, empty for none.
    QString effectiveTooltip() const;

    static double safeFraction(double value);
    // The ring painter: track circle, then the progress arc clockwise from
    // twelve o'clock when the fraction is above 0. Radius from the shorter side.
    static void paintRing(QPainter& painter, const QRectF& box, double fraction, const QColor& progress,
        const QColor& track, qreal stroke);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    ProgressRingStyle _style;
    double _fraction = 0;
    QString _label;
    QColor _colour = QColor::fromRgba(AppTheme::accent);
    QString _tooltip;
    QTimer* _tooltipTimer;
};
