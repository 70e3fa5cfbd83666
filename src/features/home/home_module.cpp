#include "features/home/home_module.h"

#include "features/home/desktop_home_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "shell/app_scaffold.h"
#include "shell/desktop_shell.h"
#include "ui/kit/page_width_band.h"

#include <QEvent>
#include <QVBoxLayout>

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

// Whether the window showing `page` is expanded: once the page is in a
// window, that window's width; before, the application window's; before that
// has a width, the desktop width the window opens with.
bool windowExpandedFor(const QWidget* page)
{
    if (page && page->window() != page && ResponsiveUtils::windowWidth(page) > 0)
        return ResponsiveUtils::isWindowExpanded(page);
    Router* router = appRouter();
    RouterNavigator* navigator = router ? router->rootNavigator() : nullptr;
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

Page::Page(RouteState state, QWidget* parent)
    : QWidget(parent)
    , _state(std::move(state))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild(choose(windowExpandedFor(this), _state));
}

bool Page::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        follow();
    return result;
}

void Page::follow()
{
    const Choice now = choose(windowExpandedFor(this), _state);
    if (now != _choice || !_current)
        rebuild(now);
}

void Page::rebuild(Choice choice)
{
    _choice = choice;
    if (_current) {
        _current->hide();
        _current->deleteLater();
        _current = nullptr;
    }
    _current = build(_state, choice != Choice::narrowHome);
    if (_current) {
        layout()->addWidget(_current);
        if (isVisible())
            _current->show();
        setFocusProxy(_current);
    }
    // The narrow home brings a bar of its own, the desktop one none: the
    // shell's narrow bar follows.
    DesktopShellV2::pageBarsChanged(this);
}

} // namespace unified_home

FeatureModule homeModule()
{
    FeatureModule module;
    module.name = QStringLiteral("home");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/unified-home"), [](const RouteState& state) {
            // A choice that builds nothing leaves the router its error page.
            auto* page = new unified_home::Page(state);
            if (!page->current()) {
                delete page;
                return static_cast<QWidget*>(nullptr);
            }
            return static_cast<QWidget*>(page);
        });
    };
    return module;
}
