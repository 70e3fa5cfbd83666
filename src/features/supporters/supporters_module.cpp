#include "features/supporters/supporters_module.h"

#include "features/supporters/associates_page.h"
#include "features/supporters/my_leaders_page.h"
#include "features/supporters/my_supporters_page.h"
#include "features/supporters/my_vesk_card_page.h"
#include "features/supporters/support_join_page.h"
#include "features/supporters/support_url_entry_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule supportersModule()
{
    FeatureModule module;
    module.name = QStringLiteral("supporters");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/associates"), [](const RouteState&) -> QWidget* { return new AssociatesPage; });
        RouteRegistry::setPage(QStringLiteral("/my-supporters"),
            [](const RouteState&) -> QWidget* { return new MySupportersPage; });
        RouteRegistry::setPage(QStringLiteral("/my-vesk-card"),
            [](const RouteState&) -> QWidget* { return new MyVeskCardPage; });
        RouteRegistry::setPage(
            QStringLiteral("/my-leaders"), [](const RouteState&) -> QWidget* { return new MyLeadersPage; });
        RouteRegistry::setPage(QStringLiteral("/support/enter"),
            [](const RouteState&) -> QWidget* { return new SupportUrlEntryPage; });
        for (const char* pattern : { "/support-join/:cardId", "/support/join/:cardId" }) {
            RouteRegistry::setPage(QString::fromLatin1(pattern), [](const RouteState& state) -> QWidget* {
                return new SupportJoinPage(state.pathParameter(QStringLiteral("cardId")));
            });
        }
    };
    return module;
}
