#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

struct TextActionButtonStyle {
    KitInsets padding = KitInsets::symmetric(16, 8);
    qreal radius = 4;
    KitInk pressFill = fixedInk(AppTheme::secondary, 0.15);
    KitInk hoverFill = fixedInk(AppTheme::primary, 0.10);
    TextSpec label { 14, 500, 0.2, 1.4 };
    KitInk content = ink(&AppTheme::txtSecondary);
    qreal iconSize = 16;
    qreal iconGap = 6;
    qreal disabledOpacity = KitOpacity::disabledButton;
};

namespace TextActionButtonStyles {
inline constexpr TextActionButtonStyle standard {};
// Accent-coloured text, for links such as "Clear filters".
inline constexpr TextActionButtonStyle accent { KitInsets::symmetric(16, 8), 4,
    fixedInk(AppTheme::secondary, 0.15), fixedInk(AppTheme::primary, 0.10), TextSpec { 14, 600, 0.2, 1.4 },
    fixedInk(AppTheme::accent) };
} // namespace TextActionButtonStyles

// The quiet text button: transparent at rest, the hover fill under the
// pointer and the press fill while pressed (press wins). Disabled it stays
// transparent, ignores the pointer and shows the arrow cursor.
class TextActionButton : public KitWidget {
    Q_OBJECT
public:
    explicit TextActionButton(const QString& text = {}, QWidget* parent = nullptr,
        const TextActionButtonStyle& style = TextActionButtonStyles::standard);

    QString text() const { return _text; }
    void setText(const QString& text);
    void setIcon(KitIcon icon);
    // The fill currently drawn (transparent when none).
    QColor currentFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    TextActionButtonStyle _style;
    QString _text;
    KitIcon _icon = KitIcon::none;
};
