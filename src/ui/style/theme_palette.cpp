#include "ui/style/app_theme.h"

namespace AppTheme {

QPalette paletteFor(const ThemeData& theme)
{
    const VeskTokens t = theme.tokens.value_or(theme.dark ? VeskTokens::dark() : VeskTokens::light());
    const QColor border = resolve(theme, ThemeRoles::borderLight);
    const QColor strongBorder = resolve(theme, ThemeRoles::borderMedium);
    const QColor selection
        = withAlpha(QColor::fromRgba(accent), opacity(theme, ThemeOpacities::textSelection));

    QPalette p;
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, t.ground);
        p.setColor(group, QPalette::WindowText, t.inkPrimary);
        p.setColor(group, QPalette::Base, t.surface);
        p.setColor(group, QPalette::AlternateBase, t.raised);
        p.setColor(group, QPalette::Text, t.inkPrimary);
        p.setColor(group, QPalette::PlaceholderText, t.inkTertiary);
        p.setColor(group, QPalette::Button, t.raised);
        p.setColor(group, QPalette::ButtonText, t.inkPrimary);
        p.setColor(group, QPalette::BrightText, t.accentOn);
        p.setColor(group, QPalette::ToolTipBase, t.raised);
        p.setColor(group, QPalette::ToolTipText, t.inkPrimary);
        p.setColor(group, QPalette::Highlight, selection);
        p.setColor(group, QPalette::HighlightedText, t.inkPrimary);
        p.setColor(group, QPalette::Link, t.accent);
        p.setColor(group, QPalette::LinkVisited, t.accent);
        p.setColor(group, QPalette::Light, t.raised);
        p.setColor(group, QPalette::Midlight, border);
        p.setColor(group, QPalette::Mid, strongBorder);
        p.setColor(group, QPalette::Dark, strongBorder);
        p.setColor(group, QPalette::Shadow, QColor::fromRgba(0x0F000000));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, t.ground);
    p.setColor(QPalette::Disabled, QPalette::Base, t.surface);
    p.setColor(QPalette::Disabled, QPalette::Button, t.raised);
    for (auto role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText })
        p.setColor(QPalette::Disabled, role, t.inkTertiary);
    p.setColor(QPalette::Disabled, QPalette::Highlight, selection);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, t.inkTertiary);
    return p;
}

} // namespace AppTheme
