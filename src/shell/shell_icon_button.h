#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

// The size and ink of a ShellIconButton.
struct ShellIconButtonStyle {
    qreal size = 44; // the square tap target
    qreal glyph = 24;
    KitInk ink;
    InteractionOverlay overlay = KitOverlay::iconButton;
    qreal radius = 22;
};

namespace ShellIconButtonStyles {
// Leading and action buttons of the narrow app bar.
inline constexpr ShellIconButtonStyle appBar { 44, 24, ink(&AppTheme::txtPrimary), 0.06, 0.10, 22 };
// The compact window's top strip.
inline constexpr ShellIconButtonStyle strip { 28, 15, ink(&AppTheme::txtSecondary), 0.06, 0.10, 6 };
} // namespace ShellIconButtonStyles

// A square icon button of the shell's own bars: a kit glyph in the style's
// ink, a faint overlay while hovered or pressed, its tooltip as its label.
// Emits activated() on a click (or Enter/Space while focused).
class ShellIconButton : public KitWidget {
    Q_OBJECT
public:
    ShellIconButton(
        KitIcon icon, const QString& tooltip, const ShellIconButtonStyle& style, QWidget* parent = nullptr);

    KitIcon icon() const { return _icon; }
    // Shows `icon`, labelled `tooltip` (a button that changes what it does).
    void setFace(KitIcon icon, const QString& tooltip);
    const ShellIconButtonStyle& style() const { return _style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    KitIcon _icon;
    ShellIconButtonStyle _style;
};
