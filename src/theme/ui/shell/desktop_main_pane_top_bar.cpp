#include "theme/ui/shell/desktop_main_pane_top_bar.h"

#include "config/routes/page_chrome.h"
#include "config/routes/shell_chrome_state.h"
#include "models/core/help_topic.h"
#include "platform/router/route_location.h"
#include "platform/router/router.h"
#include "theme/ui/elegant/elegant_icon_button.h"
#include "theme/ui/shell/page_top_bar.h"
#include "theme/ui/shell/shell_slots.h"
#include "theme/ui/shell/windows_caption_overlay.h"
#include "theme/ui/shell/windows_menu_buttons.h"
#include "utils/after_frame.h"

#include <QVBoxLayout>

namespace {
Router* routerFor(const QWidget* widget)
{
    return Router::of(widget) ? Router::of(widget) : appRouter();
}
} // namespace

DesktopMainPaneTopBar::DesktopMainPaneTopBar(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _bar = new PageTopBar(this);
    layout->addWidget(_bar);
    _bar->setFallbackRoute(QStringLiteral("/dashboard"));
    _bar->setMenuButtons(new WindowsMenuButtons, WindowsMenuButtons::barWidth);
    if (ShellSlots::instance().teamPill)
        _bar->setCenter(ShellSlots::instance().teamPill());

    _middleToggle = new ElegantIconButton(KitIcon::ellipsis, QString(), this);
    connect(_middleToggle, &ElegantIconButton::activated, this,
        [] { ShellChromeState::instance().toggleMiddleColumn(); });
    _help = new ElegantIconButton(QStringLiteral("assets/icons/help.svg"), QStringLiteral("Help"), this);
    connect(_help, &ElegantIconButton::activated, this, [this] {
        if (Router* router = routerFor(this))
            router->go(helpLocationFor(router->currentLocation()));
    });
    connect(&PageChromeRegistry::instance(), &PageChromeRegistry::currentChanged, this, [this] {
        if (_rebuildQueued)
            return;
        _rebuildQueued = true;
        afterFrame(this, [this] { rebuild(); });
    });
    connect(&ShellChromeState::instance(), &ShellChromeState::middleColumnChanged, this,
        &DesktopMainPaneTopBar::rebuild);
    if (Router* router = routerFor(this))
        connect(router, &Router::stackChanged, this, &DesktopMainPaneTopBar::rebuild);
    rebuild();
    afterFrame(this, [] { shellTopBarMounted().setValue(true); });
}

DesktopMainPaneTopBar::~DesktopMainPaneTopBar()
{
    shellTopBarMounted().setValue(false);
}

QString DesktopMainPaneTopBar::helpLocationFor(const QString& location)
{
    const auto topic = routeToHelpTopic(route_location::split(location).path);
    if (!topic)
        return QStringLiteral("/profile/help");
    return QStringLiteral("/profile/help?topic=") + help_topic::name(*topic);
}

void DesktopMainPaneTopBar::rebuild()
{
    _rebuildQueued = false;
    const PageChrome& chrome = PageChromeRegistry::instance().current();
    Router* router = routerFor(this);
    _bar->setTitle(chrome.title);
    _bar->setShowBack(
        chrome.showBack.value_or((router && router->canPop()) || static_cast<bool>(chrome.onBack)));
    _bar->setOnBack(chrome.onBack);
    const bool collapsed = ShellChromeState::instance().middleColumnCollapsed();
    _middleToggle->setToolTip(
        collapsed ? QStringLiteral("Show conversation list") : QStringLiteral("Hide conversation list"));
    _middleToggle->setIcon(collapsed ? KitIcon::chevronRight : KitIcon::ellipsis);
    QList<QPointer<QWidget>> actions = chrome.actions;
    if (!chrome.hideShellToggles)
        actions << QPointer<QWidget>(_middleToggle);
    else
        _middleToggle->hide();
    actions << QPointer<QWidget>(_help);
    _bar->setActions(actions);
}
