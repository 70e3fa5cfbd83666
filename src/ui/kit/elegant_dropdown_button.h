#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <QFont>

struct DropdownButtonStyle {
    qreal height = 44;
    qreal sidePadding = 12;
    qreal radius = 6;
    qreal borderWidth = 0.5;
    qreal icon = 15;
    qreal gap = 8;
    qreal chevron = 16;
    TextSpec label { 14, 500, 0.2, 1.4 };
    KitInk fill = ink(&AppTheme::bgCard);
    qreal disabledOpacity = KitOpacity::disabledSwitch;
};

namespace DropdownButtonStyles {
inline constexpr DropdownButtonStyle standard {};
// The pills of list control bars: 44 high on the secondary surface.
inline constexpr DropdownButtonStyle pill { 44, 12, 6, 0.5, 15, 8, 16, TextSpec { 14, 500, 0.2, 1.4 },
    ink(&AppTheme::bgSecondary) };
// The closed field of a select: 40 high on the secondary surface.
inline constexpr DropdownButtonStyle select { 40, 12, 6, 0.5, 15, 8, 16, TextSpec { 14, 500, 0.2, 1.4 },
    ink(&AppTheme::bgSecondary) };
} // namespace DropdownButtonStyles

// The closed field of a dropdown: optional icon, the label and a chevron in
// a bordered box only as wide as it needs. It is itself the anchor its popup
// opens against. Emits activated() on click, Enter or Space.
class ElegantDropdownButton : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantDropdownButton(const QString& label = {}, QWidget* parent = nullptr,
        const DropdownButtonStyle& style = DropdownButtonStyles::standard);

    void setLabel(const QString& label);
    QString label() const { return _label; }
    void setIcon(KitIcon icon);
    void setButtonStyle(const DropdownButtonStyle& style);
    const DropdownButtonStyle& buttonStyle() const { return _style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    DropdownButtonStyle _style;
    QString _label;
    KitIcon _icon = KitIcon::none;
    // The label as last elided, for the font and width it was elided at: a
    // repaint of an unchanged button does not measure its text again.
    struct Elided {
        QString source;
        QFont font;
        qreal width = -1;
        QString text;
    };
    mutable Elided _elided;
};
