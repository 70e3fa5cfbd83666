#include "features/business/business_module.h"

#include "features/business/business_pages.h"
#include "features/business/pipeline_page.h"
#include "features/business/reviews_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule businessModule()
{
    FeatureModule module;
    module.name = QStringLiteral("business");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/pipeline"), [](const RouteState&) -> QWidget* { return new PipelinePage; });
        RouteRegistry::setPage(
            QStringLiteral("/reviews"), [](const RouteState&) -> QWidget* { return new ReviewsPage; });
        RouteRegistry::setPage(
            QStringLiteral("/reviews/:provider/:reviewId"), [](const RouteState& state) -> QWidget* {
                return new ReviewDetailPage(state.pathParameters.value(QStringLiteral("provider")),
                    state.pathParameters.value(QStringLiteral("reviewId")));
            });
        RouteRegistry::setPage(
            QStringLiteral("/bookings"), [](const RouteState&) -> QWidget* { return new BookingsPage; });
        RouteRegistry::setPage(QStringLiteral("/customers"), [](const RouteState& state) -> QWidget* {
            return new CustomersPage(state.queryValue(QStringLiteral("bucket")));
        });
        RouteRegistry::setPage(
            QStringLiteral("/invoices"), [](const RouteState&) -> QWidget* { return new InvoicesPage; });
        RouteRegistry::setPage(QStringLiteral("/cash-position"),
            [](const RouteState&) -> QWidget* { return new CashPositionPage; });
    };
    return module;
}
