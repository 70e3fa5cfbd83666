#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <optional>

class KitAnimation;

struct ElegantIconButtonStyle {
    qreal size = 44;
    qreal glyph = 22;
    qreal dot = 6;
    qreal dotOverhang = 2;
    InteractionOverlay overlay = KitOverlay::standard;
    qreal disabledOpacity = KitOpacity::disabledButton;
    int fadeMs = 150;
};

namespace ElegantIconButtonStyles {
inline constexpr ElegantIconButtonStyle standard {};
} // namespace ElegantIconButtonStyles

// A 44 × 44 round icon button with a tooltip. The glyph is an icon of the
// kit or a tinted SVG asset (the icon wins when both are given), drawn in the
// active colour (accent unless set) while active and the secondary text
// colour otherwise; an optional dot marks its top-right corner. Disabled,
// the glyph fades to 38 % and the button is inert.
class ElegantIconButton : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantIconButton(KitIcon icon, const QString& tooltip, QWidget* parent = nullptr,
        const ElegantIconButtonStyle& style = ElegantIconButtonStyles::standard);
    ElegantIconButton(const QString& svgAssetPath, const QString& tooltip, QWidget* parent = nullptr,
        const ElegantIconButtonStyle& style = ElegantIconButtonStyles::standard);

    void setIcon(KitIcon icon);
    // Takes another size or glyph, for example when the window
    // crosses a breakpoint.
    void setButtonStyle(const ElegantIconButtonStyle& style);
    const ElegantIconButtonStyle& buttonStyle() const { return _style; }
    // Round without one (the default); with one, the hover and focus shapes
    // are a square of the button's size with corners of this radius.
    void setCornerRadius(std::optional<qreal> radius);
    std::optional<qreal> cornerRadius() const { return _cornerRadius; }
    void setSvgAsset(const QString& path);
    void setActive(bool active);
    bool isActive() const { return _active; }
    void setActiveColour(const QColor& colour);
    // For a button over a picture, video or dark veil: the glyph stays white
    // (active, in the ink on fills) whatever the theme.
    void setOnDarkGround();
    void setShowDot(bool dot);
    bool showsDot() const { return _dot; }
    QColor glyphColour() const;
    qreal glyphOpacity() const;
    // Whether the kit icon is drawn (rather than the SVG).
    bool drawsIcon() const { return _icon != KitIcon::none; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }
    void changeEvent(QEvent* event) override;

private:
    void init(const QString& tooltip);

    ElegantIconButtonStyle _style;
    std::optional<qreal> _cornerRadius;
    KitIcon _icon = KitIcon::none;
    QString _svg;
    bool _active = false;
    bool _dot = false;
    std::optional<QColor> _activeColour;
    KitAnimation* _fade = nullptr;
};
