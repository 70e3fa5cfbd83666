#include "features/home/home_module.h"

#include "features/home/desktop_home_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "shell/app_scaffold.h"
#include "ui/kit/page_width_band.h"

namespace unified_home {
namespace {

Route::Builder& conversationBuilder()
{
    static Route::Builder builder;
    return builder;
}

Route::Builder& narrowBuilder()
{
    static Route::Builder builder;
    return builder;
}

QWidget* desktopHome()
{
    return new PageWidthBand(new DesktopHomePage);
}

bool applicationWindowExpanded()
{
    Router* router = appRouter();
    RouterNavigator* navigator = router ? router->rootNavigator() : nullptr;
    // Before the window shows, it has the desktop width it opens with.
    if (!navigator || ResponsiveUtils::windowWidth(navigator) <= 0)
        return true;
    return ResponsiveUtils::isWindowExpanded(navigator);
}

} // namespace

Choice choose(bool windowExpanded, const RouteState& state)
{
    if (!windowExpanded)
        return Choice::narrowHome;
    return state.queryValue(QStringLiteral("conversationId")) ? Choice::conversation : Choice::desktopHome;
}

void setConversationPageBuilder(Route::Builder builder)
{
    conversationBuilder() = std::move(builder);
}

void setNarrowPageBuilder(Route::Builder builder)
{
    narrowBuilder() = std::move(builder);
}

QWidget* build(const RouteState& state, bool windowExpanded)
{
    switch (choose(windowExpanded, state)) {
    case Choice::conversation:
        return conversationBuilder() ? conversationBuilder()(state) : nullptr;
    case Choice::narrowHome:
        if (narrowBuilder())
            return narrowBuilder()(state);
        // Until the narrow home exists, the desktop home with its presets as
        // pills in the narrow scaffold, whose app bar opens the drawer.
        return new AppScaffold(
            QStringLiteral("Home"), new DesktopHomePage({}, nullptr, DesktopHomePage::PromptLook::pills));
    case Choice::desktopHome:
        break;
    }
    return desktopHome();
}

} // namespace unified_home

FeatureModule homeModule()
{
    FeatureModule module;
    module.name = QStringLiteral("home");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/unified-home"), [](const RouteState& state) {
            return unified_home::build(state, unified_home::applicationWindowExpanded());
        });
    };
    return module;
}
