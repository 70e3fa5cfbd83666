#pragma once

#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>

class QVBoxLayout;
class ElegantDivider;

struct CardStyle {
    KitInsets padding = KitInsets::all(16);
    qreal radius = 6;
    ElegantElevation elevation = ElegantElevation::standard;
    KitInk fill = ink(&AppTheme::bgCard);
    qreal accentBorderAlpha = 0.28; // border in the accent colour, when one is given
    qreal borderWidth = 1;
    // Extra shadow in the accent colour (alpha, blur, offset down); 0 alpha: none.
    qreal accentGlowAlpha = 0;
    qreal accentGlowBlur = 0;
    qreal accentGlowOffset = 0;
    qreal footerGap = 12; // space above and below the footer
    qreal dividerOpacity = 0.04; // rule between body and footer
    InteractionOverlay overlay = KitOverlay::standard;
    // A border in this ink (at borderWidth) when no accent is given; null: none.
    KitInk border {};
};

namespace CardStyles {
inline constexpr CardStyle standard {};
inline constexpr CardStyle flat { KitInsets::all(16), 6, ElegantElevation::flat };
inline constexpr CardStyle lifted { KitInsets::all(16), 6, ElegantElevation::lifted };
// The card that frames the assistant's approval requests and questions:
// accent border at 40 % and an accent glow over a faint black shadow.
inline constexpr CardStyle hitl { KitInsets::all(16), 6, ElegantElevation::flat, ink(&AppTheme::bgCard), 0.40,
    1, 0.10, 18, 2 };
// The form card: a standard card with 16 pixels around its column.
inline constexpr CardStyle form { KitInsets::all(16), 6, ElegantElevation::standard };
} // namespace CardStyles

// The card surface every kit component sits in: card fill, corner radius,
// the shadow of its elevation, an optional accent border, an optional footer
// under a hairline rule and, when tappable, a press highlight of its own
// corners (activated() on click, Enter or Space).
class ElegantCard : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantCard(QWidget* parent = nullptr);
    explicit ElegantCard(const CardStyle& style, QWidget* parent = nullptr);
    ElegantCard(QWidget* child, const CardStyle& style, QWidget* parent);

    // Replaces the body (the previous one is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return _child; }
    // The body's own layout, for callers that build the body in place.
    QVBoxLayout* bodyLayout() const { return _body; }
    void setFooter(QWidget* footer);
    QWidget* footer() const { return _footer; }

    void setPadding(const KitInsets& padding);
    void setRadius(qreal radius);
    void setElevation(ElegantElevation elevation);
    void setAccentColour(std::optional<QColor> colour);
    std::optional<QColor> accentColour() const { return _accent; }
    void setTappable(bool tappable);
    bool isTappable() const { return isClickable(); }

    const CardStyle& style() const { return _style; }
    // The decoration painted now (fill, border, radii, shadows).
    BoxDecoration decoration() const;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void zoomChanged() override;
    void clicked() override { Q_EMIT activated(); }

private:
    void applyMargins();

    CardStyle _style;
    std::optional<QColor> _accent;
    QVBoxLayout* _outer;
    QVBoxLayout* _body;
    QVBoxLayout* _footerBox;
    ElegantDivider* _divider;
    QPointer<QWidget> _child;
    QPointer<QWidget> _footer;
};

// The approval-request frame: an ElegantCard in the hitl style.
class ElegantHitlCard : public ElegantCard {
    Q_OBJECT
public:
    explicit ElegantHitlCard(QWidget* child = nullptr, QWidget* parent = nullptr)
        : ElegantCard(child, CardStyles::hitl, parent)
    { }
};

// A form column on a standard card with 16 pixels around it.
class FormCard : public ElegantCard {
    Q_OBJECT
public:
    explicit FormCard(QWidget* column = nullptr, QWidget* parent = nullptr)
        : ElegantCard(column, CardStyles::form, parent)
    { }
};
