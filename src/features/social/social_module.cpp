#include "features/social/social_module.h"

#include "features/social/account_detail_page.h"
#include "features/social/analytics_page.h"
#include "features/social/campaigns_analytics_page.h"
#include "features/social/your_activity_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule socialModule()
{
    FeatureModule module;
    module.name = QStringLiteral("social");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/analytics"), [](const RouteState&) -> QWidget* { return new AnalyticsPage; });
        RouteRegistry::setPage(QStringLiteral("/analytics/campaigns"),
            [](const RouteState&) -> QWidget* { return new CampaignsAnalyticsPage; });
        RouteRegistry::setPage(QStringLiteral("/your-activity"),
            [](const RouteState&) -> QWidget* { return new YourActivityPage; });
        RouteRegistry::setPage(QStringLiteral("/your-activity/:platform/:platformUserId"),
            [](const RouteState& state) -> QWidget* {
                std::optional<QString> post;
                const QString focus = state.queryParameter(QStringLiteral("post"));
                if (!focus.isEmpty())
                    post = focus;
                return new AccountDetailPage(state.pathParameter(QStringLiteral("platform")),
                    state.pathParameter(QStringLiteral("platformUserId")), post);
            });
    };
    return module;
}
