#pragma once

#include <QColor>
#include <QMargins>

class QWidget;

// Building blocks of the kit's named style structs. A style is a plain
// aggregate of logical sizes, durations and colour sources; widgets scale
// the sizes through KitWidget::px() and resolve the colours at paint time,
// so a theme switch or a zoom change needs no new style.

// A colour accessor of AppTheme (bgCard, txtSecondary, ...).
using ThemeColor = QColor (*)(const QWidget* context);

// A colour source: a theme accessor, or a fixed colour of meaning; `alpha`
// (0..1, negative = keep) replaces the colour's own alpha.
struct KitInk {
    ThemeColor role = nullptr;
    QRgb fixed = 0;
    qreal alpha = -1.0;

    QColor resolve(const QWidget* context) const;
    bool isNull() const { return !role && fixed == 0; }
    constexpr KitInk withAlpha(qreal a) const { return KitInk { role, fixed, a }; }
};

constexpr KitInk ink(ThemeColor role, qreal alpha = -1.0)
{
    return KitInk { role, 0, alpha };
}
constexpr KitInk fixedInk(QRgb colour, qreal alpha = -1.0)
{
    return KitInk { nullptr, colour, alpha };
}

// The tint a pressable surface takes under the pointer: an opacity per
// state, painted with AppTheme::subtleOverlay (or black over a solid accent
// fill). Pressed wins over hovered; neither gives 0.
struct InteractionOverlay {
    qreal hover = 0.04;
    qreal pressed = 0.08;

    constexpr qreal opacity(bool isHovered, bool isPressed) const
    {
        return isPressed ? pressed : isHovered ? hover : 0.0;
    }
};

// The kit's overlay strengths.
namespace KitOverlay {
// Rows, list items, text buttons, menu and table entries.
inline constexpr InteractionOverlay standard { 0.04, 0.08 };
// Large surfaces: cards, the switch row, the team cards.
inline constexpr InteractionOverlay soft { 0.03, 0.06 };
// Round and square icon buttons.
inline constexpr InteractionOverlay iconButton { 0.06, 0.10 };
// Black over a solid accent fill (primary and accent buttons).
inline constexpr InteractionOverlay onAccent { 0.08, 0.18 };
} // namespace KitOverlay

// A text face of the kit in logical pixels; weight is the CSS weight
// (300 light ... 700 bold).
struct TextSpec {
    qreal size = 16;
    int weight = 400;
    qreal letterSpacing = 0.0;
    qreal lineHeight = 1.4;
    bool italic = false;
    bool mono = false;
    bool serif = false; // the document face (paper mode, playbook titles)

    constexpr TextSpec withSize(qreal s) const
    {
        TextSpec t = *this;
        t.size = s;
        return t;
    }
    constexpr TextSpec withWeight(int w) const
    {
        TextSpec t = *this;
        t.weight = w;
        return t;
    }
    constexpr TextSpec withLineHeight(qreal l) const
    {
        TextSpec t = *this;
        t.lineHeight = l;
        return t;
    }
    constexpr TextSpec withSerif(bool s = true) const
    {
        TextSpec t = *this;
        t.serif = s;
        return t;
    }
    constexpr TextSpec withItalic(bool i = true) const
    {
        TextSpec t = *this;
        t.italic = i;
        return t;
    }
};

// Logical insets (left, top, right, bottom).
struct KitInsets {
    qreal left = 0, top = 0, right = 0, bottom = 0;

    static constexpr KitInsets all(qreal v) { return { v, v, v, v }; }
    static constexpr KitInsets symmetric(qreal horizontal, qreal vertical)
    {
        return { horizontal, vertical, horizontal, vertical };
    }
    constexpr qreal horizontal() const { return left + right; }
    constexpr qreal vertical() const { return top + bottom; }
    bool operator==(const KitInsets&) const = default;
};

// The shared text faces of the kit (size, weight, letter spacing, line height).
namespace KitText {
inline constexpr TextSpec body { 16, 400, 0.2, 1.55 };
inline constexpr TextSpec bodyLarge { 17, 400, 0.2, 1.6 };
inline constexpr TextSpec subtitle { 16, 500, 0.2, 1.4 };
inline constexpr TextSpec small { 14, 400, 0.2, 1.4 };
inline constexpr TextSpec smallLight { 14, 300, 0.25, 1.4 };
inline constexpr TextSpec captionLight { 12, 300, 0.6, 1.4 };
inline constexpr TextSpec captionSemiBold { 12, 600, 0.6, 1.3 };
inline constexpr TextSpec overline { 12, 500, 1.0, 1.4 };
inline constexpr TextSpec title { 18, 600, 0.2, 1.4 };
inline constexpr TextSpec heading { 20, 600, 0.15, 1.4 };
inline constexpr TextSpec figure { 22, 600, 0.1, 1.4 };
} // namespace KitText

// Disabled kit controls are drawn at these opacities.
namespace KitOpacity {
inline constexpr qreal disabledButton = 0.38;
inline constexpr qreal disabledSwitch = 0.5;
} // namespace KitOpacity
