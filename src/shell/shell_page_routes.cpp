#include "shell/shell_page_routes.h"

#include "navigation/route_registry.h"
#include "shell/compact_assistant_page.h"
#include "shell/placeholder_page.h"
#include "shell/shell_slots.h"

void registerShellPageRoutes(std::function<FloatingComposerSession*()> session)
{
    RouteRegistry::setPage(QStringLiteral("/compact"), [session](const RouteState&) {
        CompactAssistantPage::Hooks hooks;
        hooks.session = session;
        hooks.statusChip = [](QWidget* parent) -> QWidget* {
            const auto& chip = ShellSlots::instance().compactStatusChip;
            return chip ? chip(parent) : nullptr;
        };
        return new CompactAssistantPage(std::move(hooks));
    });
    RouteRegistry::setPage(QStringLiteral("/automation"), [](const RouteState&) {
        return new PlaceholderPage(QStringLiteral("Automation"), KitIcon::sparkles);
    });
}
