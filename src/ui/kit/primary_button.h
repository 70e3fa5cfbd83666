#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

class KitAnimation;

struct PrimaryButtonStyle {
    KitInsets padding = KitInsets::symmetric(24, 12);
    qreal radius = 8;
    qreal height = 44;
    TextSpec label { 14, 600, 0.2, 1.2 };
    qreal iconSize = 18;
    qreal iconGap = 8;
    InteractionOverlay overlay = KitOverlay::onAccent; // black over the fill
    qreal disabledFill = 0.08; // subtle overlay strength of the disabled fill
    int transitionMs = 120;
    QRgb fill = AppTheme::accent; // the gradient from its top left ...
    QRgb fillEnd = AppTheme::accentGradientEnd; // ... to its bottom right
};

namespace PrimaryButtonStyles {
inline constexpr PrimaryButtonStyle standard {};
// The compact form for page top bars.
inline constexpr PrimaryButtonStyle topBar { KitInsets::symmetric(14, 7), 6, 34 };
// A confirmation of something that cannot be undone, filled in the error red.
inline constexpr PrimaryButtonStyle destructive { .fill = AppTheme::errorRed, .fillEnd = AppTheme::errorRed };
} // namespace PrimaryButtonStyles

// The filled call-to-action: an accent gradient (the style's fill) with white content, a dark
// overlay while hovered or pressed, the forbidden cursor when disabled.
// Emits activated() on a click or on Enter/Space while focused.
class PrimaryButton : public KitWidget {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text = {}, QWidget* parent = nullptr,
        const PrimaryButtonStyle& style = PrimaryButtonStyles::standard);
    static PrimaryButton* topBar(const QString& text, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    void setIcon(KitIcon icon);
    // A glyph after the label (a forward arrow, say).
    void setTrailingIcon(KitIcon icon);
    // Fixed width in logical pixels; 0 sizes to the content. fillWidth makes
    // the button take the width of its row.
    void setButtonWidth(qreal logicalWidth);
    void setFillWidth(bool fill);
    // Busy: a small spinner turns in the icon's place (the caller sets the
    // busy text and usually disables the button).
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

    const PrimaryButtonStyle& style() const { return _style; }
    // Current overlay alpha (0 at rest; tests and the gallery read it).
    qreal overlayAlpha() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void interactionChanged() override;
    void clicked() override;
    void changeEvent(QEvent* event) override;

private:
    void retarget();

    PrimaryButtonStyle _style;
    QString _text;
    KitIcon _icon = KitIcon::none;
    KitIcon _trailing = KitIcon::none;
    qreal _width = 0;
    KitAnimation* _overlay;
    KitAnimation* _enabledness;
    KitAnimation* _spin = nullptr; // made on the first busy
    bool _busy = false;
};
