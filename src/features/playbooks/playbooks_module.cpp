#include "features/playbooks/playbooks_module.h"

#include "features/playbooks/playbooks_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule playbooksModule()
{
    FeatureModule module;
    module.name = QStringLiteral("playbooks");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/profile/playbooks"),
            [](const RouteState&) -> QWidget* { return new PlaybooksSetupPage; });
        RouteRegistry::setPage(QStringLiteral("/profile/playbooks/library"),
            [](const RouteState&) -> QWidget* { return new PlaybookLibraryPage; });
        RouteRegistry::setPage(
            QStringLiteral("/profile/playbooks/library/:tag"), [](const RouteState& state) -> QWidget* {
                std::optional<PlaybookLibraryEntry> given;
                if (const auto* entry = state.extra.get<PlaybookLibraryEntry>())
                    given = *entry;
                return new PlaybookReadPage(state.pathParameters.value(QStringLiteral("tag")), given);
            });
        RouteRegistry::setPage(
            QStringLiteral("/profile/playbooks/:id"), [](const RouteState& state) -> QWidget* {
                std::optional<PlaybookNoteEntry> given;
                if (const auto* entry = state.extra.get<PlaybookNoteEntry>())
                    given = *entry;
                return new PlaybookReaderPage(state.pathParameters.value(QStringLiteral("id")), given);
            });
    };
    return module;
}
