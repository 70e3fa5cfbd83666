#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

class KitAnimation;

enum class CleanButtonVariant { primary, secondary, outline, ghost };
QString toString(CleanButtonVariant variant);

struct CleanButtonStyle {
    KitInsets padding = KitInsets::symmetric(24, 16);
    qreal radius = 6;
    TextSpec label { 14, 600, 0.2, 1.2 };
    qreal iconSize = 18;
    qreal iconGap = 8;
    qreal spinnerSize = 16;
    qreal spinnerStroke = 2;
    qreal disabledOpacity = KitOpacity::disabledButton;
    int transitionMs = 200;
};

namespace CleanButtonStyles {
inline constexpr CleanButtonStyle standard {};
} // namespace CleanButtonStyles

// A button in one of four variants. Disabled (setEnabled(false)) or loading,
// it is drawn at 38 % opacity and ignores clicks; while loading a spinner in
// the foreground colour replaces the content.
class CleanButton : public KitWidget {
    Q_OBJECT
public:
    explicit CleanButton(const QString& text = {}, CleanButtonVariant variant = CleanButtonVariant::primary,
        QWidget* parent = nullptr, const CleanButtonStyle& style = CleanButtonStyles::standard);

    void setText(const QString& text);
    QString text() const { return _text; }
    void setIcon(KitIcon icon);
    void setVariant(CleanButtonVariant variant);
    CleanButtonVariant variant() const { return _variant; }
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }
    // Enabled and not loading.
    bool isActive() const { return isEnabled() && !_loading; }
    qreal contentOpacity() const;
    QColor foregroundColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;
    void changeEvent(QEvent* event) override;

private:
    void updateActive();

    CleanButtonStyle _style;
    QString _text;
    KitIcon _icon = KitIcon::none;
    CleanButtonVariant _variant;
    bool _loading = false;
    KitAnimation* _opacity;
    KitAnimation* _spin;
};
