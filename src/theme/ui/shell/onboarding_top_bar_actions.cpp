#include "theme/ui/shell/onboarding_top_bar_actions.h"

#include "config/routes/shell_chrome_state.h"
#include "platform/router/router.h"
#include "services/core/auth_state.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/elegant_icon_button.h"
#include "utils/async.h"

namespace {

constexpr ElegantIconButtonStyle topBarActionStyle = [] {
    ElegantIconButtonStyle style;
    style.size = 36;
    style.glyph = 18;
    return style;
}();

const QString terminalAsset = QStringLiteral("assets/icons/terminal.svg");

void applyThemeMode(ElegantIconButton* button)
{
    switch (ThemeProvider::instance().themeMode()) {
    case ThemeMode::system:
        button->setIcon(KitIcon::monitor);
        button->setToolTip(QStringLiteral("Theme: System"));
        break;
    case ThemeMode::light:
        button->setIcon(KitIcon::sun);
        button->setToolTip(QStringLiteral("Theme: Light"));
        break;
    case ThemeMode::dark:
        button->setIcon(KitIcon::moon);
        button->setToolTip(QStringLiteral("Theme: Dark"));
        break;
    }
}

void applyConsoleState(ElegantIconButton* button)
{
    const bool visible = ShellChromeState::instance().consoleVisible();
    button->setActive(visible);
    button->setToolTip(visible ? QStringLiteral("Hide console") : QStringLiteral("Show console"));
}

Router* routerFor(const QWidget* widget)
{
    return Router::of(widget) ? Router::of(widget) : appRouter();
}

} // namespace

QList<QWidget*> onboardingTopBarActions(QWidget* parent, std::function<void()> onHelp)
{
    auto* theme = new ElegantIconButton(KitIcon::monitor, QString(), parent, topBarActionStyle);
    theme->setObjectName(QStringLiteral("themeToggleAction"));
    applyThemeMode(theme);
    QObject::connect(theme, &ElegantIconButton::activated, theme, [] { ThemeProvider::instance().cycle(); });
    QObject::connect(&ThemeProvider::instance(), &ThemeProvider::changed, theme, [theme] { applyThemeMode(theme); });

    ElegantIconButton* console = KitIcons::svgExists(terminalAsset)
        ? new ElegantIconButton(terminalAsset, QString(), parent, topBarActionStyle)
        : new ElegantIconButton(KitIcon::terminal, QString(), parent, topBarActionStyle);
    console->setObjectName(QStringLiteral("terminalToggleAction"));
    console->setActiveColour(QColor::fromRgba(AppTheme::secondary));
    applyConsoleState(console);
    QObject::connect(
        console, &ElegantIconButton::activated, console, [] { ShellChromeState::instance().toggleConsole(); });
    QObject::connect(&ShellChromeState::instance(), &ShellChromeState::consoleChanged, console,
        [console] { applyConsoleState(console); });

    auto* help = new ElegantIconButton(KitIcon::messageCircle, QStringLiteral("Contact us"), parent, topBarActionStyle);
    help->setObjectName(QStringLiteral("helpAction"));
    QObject::connect(help, &ElegantIconButton::activated, help, [help, onHelp] {
        if (onHelp) {
            onHelp();
            return;
        }
        if (Router* router = routerFor(help)) {
            runDetached(router->push(authState().isAuthenticated() ? QStringLiteral("/settings/contact")
                                                                   : QStringLiteral("/contact")));
        }
    });
    return { theme, console, help };
}
