#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/fixed_colours.h"

class KitAnimation;

struct ShimmerStyle {
    int periodMs = 1500; // one sweep of the highlight
    qreal sweepFrom = -2; // highlight centre, in block alignments (-1 left edge, +1 right edge)
    qreal sweepTo = 2;
    QRgb edge = AppTheme::shimmerEdge; // transparent ends of the highlight
};

namespace ShimmerStyles {
inline constexpr ShimmerStyle block {};
} // namespace ShimmerStyles

// The grey skeleton block with a highlight that sweeps across it while data
// loads. Without a width it stretches to the width it is given.
class ShimmerLoader : public KitWidget {
    Q_OBJECT
public:
    enum class Shape { rectangle, circle };

    explicit ShimmerLoader(qreal logicalHeight, QWidget* parent = nullptr);

    void setBlockWidth(std::optional<qreal> logicalWidth);
    void setBorderRadius(qreal logicalRadius);
    void setShape(Shape shape);
    Shape shape() const { return _shape; }
    void setMargin(const KitInsets& margin);
    // The block's fill and the highlight's centre in place of the theme's
    // shimmer colours: a small mark on a card, which the pale shimmer
    // colours barely set apart from the card, takes inks of its own.
    void setInks(KitInk base, KitInk highlight);
    // The time of one sweep, in milliseconds (the style's by default).
    void setPeriod(int periodMs);
    int period() const { return _style.periodMs; }
    // The painted block inside the margin.
    QRectF blockRect() const;
    // Highlight centre in block alignments (-2 .. 2 over one sweep).
    qreal highlightPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ShimmerStyle _style = ShimmerStyles::block;
    std::optional<qreal> _width;
    qreal _height;
    qreal _radius = 4;
    Shape _shape = Shape::rectangle;
    KitInsets _margin;
    KitInk _base;
    KitInk _highlight;
    KitAnimation* _sweep;
};
