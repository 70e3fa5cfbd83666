#include "shell/shell_page_routes.h"

#include "navigation/route_registry.h"
#include "shell/compact_assistant_page.h"
#include "shell/placeholder_page.h"

void registerShellPageRoutes(std::function<FloatingComposerSession*()> session)
{
    RouteRegistry::setPage(QStringLiteral("/compact"), [session](const RouteState&) {
        CompactAssistantPage::Hooks hooks;
        hooks.session = session;
        return new CompactAssistantPage(std::move(hooks));
    });
    RouteRegistry::setPage(QStringLiteral("/automation"), [](const RouteState&) {
        return new PlaceholderPage(QStringLiteral("Automation"), KitIcon::sparkles);
    });
}
