#include "pages/shell/shell_page_routes.h"

#include "config/routes/route_registry.h"
#include "pages/shell/compact_assistant_page.h"

void registerShellPageRoutes(std::function<FloatingComposerSession*()> session)
{
    RouteRegistry::setPage(QStringLiteral("/compact"), [session](const RouteState&) {
        CompactAssistantPage::Hooks hooks;
        hooks.session = session;
        return new CompactAssistantPage(std::move(hooks));
    });
}
