#include "ui/style/theme_components.h"

ThemeComponents ThemeComponents::of(const ThemeData& theme)
{
    const bool dark = theme.dark;
    const VeskTokens t = theme.tokens.value_or(dark ? VeskTokens::dark() : VeskTokens::light());
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    const QColor primary = QColor::fromRgba(AppTheme::primary);
    const QColor onPrimary = QColor::fromRgba(0xFFF5F8FA);
    const QColor border = AppTheme::resolve(theme, ThemeRoles::borderLight);

    ThemeComponents c;
    c.colourScheme = { primary, onPrimary, QColor::fromRgba(AppTheme::secondary), QColor(Qt::black),
        QColor::fromRgba(AppTheme::errorRed), AppTheme::resolve(theme, ThemeRoles::onError), t.ground,
        t.inkPrimary, AppTheme::resolve(theme, ThemeRoles::materialSurface),
        AppTheme::resolve(theme, ThemeRoles::onMaterialSurface) };

    c.appBar.background = t.ground;
    c.appBar.foreground = t.inkPrimary;
    c.appBar.titleColour = t.inkPrimary;

    c.card.fill = t.raised;
    c.card.shadow = QColor::fromRgba(0x0F000000);
    c.card.border = border;

    c.raisedButton.fill = primary;
    c.raisedButton.label = onPrimary;
    c.raisedButton.shadow = QColor::fromRgba(0x14000000);

    c.textInput.fill = t.surface;
    c.textInput.idleBorder = border;
    c.textInput.focusedBorder = accent;
    c.textInput.labelColour = t.inkSecondary;

    c.selection.cursor = accent;
    c.selection.handle = accent;
    c.selection.selection
        = AppTheme::withAlpha(accent, AppTheme::opacity(theme, ThemeOpacities::textSelection));

    c.chip.fill = t.surface;
    c.chip.selectedFill
        = AppTheme::withAlpha(primary, AppTheme::opacity(theme, ThemeOpacities::chipSelected));
    c.chip.border = AppTheme::resolve(theme, ThemeRoles::chipBorder);
    c.chip.labelColour = t.inkPrimary;
    c.chip.secondaryLabelColour = t.inkSecondary;

    c.bottomSheet.fill = t.raised;

    if (dark)
        c.dialog = Dialog { t.raised, t.inkPrimary, t.inkSecondary };

    c.popupMenu.fill = t.raised;
    c.popupMenu.border = AppTheme::resolve(theme, ThemeRoles::borderNeutral);
    c.popupMenu.shadow = AppTheme::resolve(theme, ThemeRoles::popupShadow);

    DatePicker& d = c.datePicker;
    d.fill = t.raised;
    d.headerFill = t.raised;
    d.headerText = t.inkPrimary;
    d.shadow = AppTheme::resolve(theme, ThemeRoles::popupShadow);
    d.border = AppTheme::resolve(theme, ThemeRoles::pickerBorder);
    d.weekdayColour = t.inkSecondary;
    if (dark)
        d.dayColour = t.inkPrimary;
    d.selectedDayText = Qt::white;
    d.selectedDayFill = accent;
    d.dayText = t.inkPrimary;
    d.todayText = accent;
    d.todayFill = AppTheme::withAlpha(accent, AppTheme::opacity(theme, ThemeOpacities::todayFill));
    d.todayBorder = accent;
    d.rangeFill = AppTheme::withAlpha(accent, AppTheme::opacity(theme, ThemeOpacities::rangeFill));
    d.confirmText = accent;
    d.cancelText = t.inkSecondary;

    if (dark) {
        c.pageBackground = QColor::fromRgba(0xFF191713);
        c.dividerColour = QColor::fromRgba(0xFF3C3C3C);
    }
    return c;
}

namespace AppTheme {

ThemeComponents components(const QWidget* context)
{
    return ThemeComponents::of(themeOf(context));
}

} // namespace AppTheme
