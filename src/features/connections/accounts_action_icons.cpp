#include "features/connections/accounts_action_icons.h"

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"

ElegantIconButtonStyle accountsActionIconStyle(bool card)
{
    ElegantIconButtonStyle style = ElegantIconButtonStyles::standard;
    style.glyph = card ? 18 : 20;
    style.size = style.glyph + 2 * 6;
    return style;
}

QString accountsActionName(const QString& label)
{
    return QStringLiteral("accounts-action-") + label.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

ElegantIconButton* accountsActionIcon(
    KitIcon icon, const QString& label, std::optional<QRgb> ink, QWidget* parent, bool card)
{
    auto* button = new ElegantIconButton(icon, label, parent, accountsActionIconStyle(card));
    button->setCornerRadius(8);
    button->setObjectName(accountsActionName(label));
    if (ink) {
        button->setActive(true);
        button->setActiveColour(QColor::fromRgba(*ink));
    }
    return button;
}

void setActionIconForm(const QList<QPointer<ElegantIconButton>>& buttons, bool card)
{
    const ElegantIconButtonStyle style = accountsActionIconStyle(card);
    for (ElegantIconButton* button : buttons)
        if (button && button->buttonStyle().glyph != style.glyph)
            button->setButtonStyle(style);
}

ElegantToneChip* accountsActionChip(const QString& text, ElegantTone tone, QWidget* parent)
{
    auto* chip = new ElegantToneChip(text, tone, true, parent);
    chip->setObjectName(accountsActionName(text));
    chip->setTappable(true);
    return chip;
}

ElegantToneChip* accountsWarningChip(const QString& text, QWidget* parent)
{
    return accountsActionChip(text, ElegantTone::warning, parent);
}
