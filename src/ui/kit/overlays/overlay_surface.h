#pragma once

#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <QGraphicsEffect>

#include <functional>

class QVBoxLayout;

// The card of an overlay: paints a themed box decoration (fill, border,
// corners, shadows) and holds the overlay's content in a column inside it.
// The widget is larger than the card by the reach of the shadows, so that
// the shadows are drawn inside it; place it with setCardGeometry().
class OverlaySurface : public KitWidget {
    Q_OBJECT
public:
    using DecorationFn = std::function<BoxDecoration(const QWidget* context)>;

    explicit OverlaySurface(QWidget* parent = nullptr);

    void setDecoration(DecorationFn decoration);
    BoxDecoration decoration() const;
    // Off: the decoration only sizes the shadow margins; a child card (with
    // its own shadow underlay) paints the face.
    void setPaintsDecoration(bool paints);

    // Padding between the card's edge and its content (logical pixels).
    void setPadding(const QMargins& padding);
    QVBoxLayout* contentLayout() const { return _layout; }

    QMargins shadowMargins() const;
    void setCardGeometry(const QRect& card);
    QRect cardGeometry() const; // in the parent's coordinates
    QRect cardRect() const; // in own coordinates
    // Height of the card at a card width, from its content.
    virtual int cardHeightForWidth(int cardWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void themeChanged() override;
    void zoomChanged() override;

private:
    void updateMargins();

    DecorationFn _decoration;
    QMargins _padding;
    bool _paints = true;
    QVBoxLayout* _layout;
};

// Fades and scales a surface while its overlay comes in or goes out. While
// the transition is settled the effect is switched off and costs nothing.
class OverlayTransitionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit OverlayTransitionEffect(QObject* parent = nullptr);

    // `origin` is the fixed point of the scale, as fractions of the bounds.
    void setState(qreal opacity, qreal scale, const QPointF& origin);

protected:
    void draw(QPainter* painter) override;

private:
    qreal _opacity = 1;
    qreal _scale = 1;
    QPointF _origin { 0.5, 0.5 };
};
