#pragma once

#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

class KitAnimation;

struct CircularLoaderStyle {
    qreal size = 22;
    qreal stroke = 2;
    QRgb colour = AppTheme::accent;
    int periodMs = 1200;
};

namespace CircularLoaderStyles {
inline constexpr CircularLoaderStyle standard {};
// The trailing row spinner of paged lists.
inline constexpr CircularLoaderStyle pagination { 32, 3 };
} // namespace CircularLoaderStyles

// The kit's spinning arc: a faint full circle and a 108° head that advances
// 288° per turn and jumps back to twelve o'clock when the turn restarts.
// It spins while shown and stops while hidden.
class CircularLoader : public KitWidget {
    Q_OBJECT
public:
    explicit CircularLoader(
        QWidget* parent = nullptr, const CircularLoaderStyle& style = CircularLoaderStyles::standard);

    void setColour(const QColor& colour);
    qreal phase() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the loader for animation value `t` (0..1) into `box`; the
    // radius follows the box width alone.
    static void paintSpinner(
        QPainter& painter, const QRectF& box, qreal t, const QColor& colour, qreal stroke);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CircularLoaderStyle _style;
    QColor _colour;
    KitAnimation* _spin;
};
