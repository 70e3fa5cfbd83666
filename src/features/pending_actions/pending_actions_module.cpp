#include "features/pending_actions/pending_actions_module.h"

#include "data/pending_actions/pending_actions_client.h"
#include "features/pending_actions/pending_action_detail_page.h"
#include "features/pending_actions/pending_inbox_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "net/dio_client.h"
#include "ui/strategist/strategist_cards.h"

FeatureModule pendingActionsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("pending_actions");
    module.registerRoutes = [] {
        // The question card and the strategy drafts are the chat's interrupt
        // cards of their payload kinds.
        strategist::registerInterruptCards(
            [](QString streamId, int cadenceMinutes) -> QCoro::Task<HttpResponse> {
                const PendingActionsClient client(&DioClient::instance());
                co_return co_await client.patchStreamCadence(streamId, cadenceMinutes);
            });
        RouteRegistry::setPage(
            QStringLiteral("/pending-action/:id"), [](const RouteState& state) -> QWidget* {
                return new PendingActionDetailPage(state.pathParameters.value(QStringLiteral("id")));
            });
        RouteRegistry::setPage(QStringLiteral("/approvals"), [](const RouteState& state) -> QWidget* {
            return new ApprovalsPage(approvals_views::fromWord(state.queryValue(QStringLiteral("vesk"))));
        });
        RouteRegistry::setPage(
            QStringLiteral("/amplify"), [](const RouteState&) -> QWidget* { return new AmplifyPage; });
    };
    return module;
}
