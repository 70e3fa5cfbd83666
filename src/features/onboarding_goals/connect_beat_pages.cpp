#include "features/onboarding_goals/connect_beat_pages.h"

#include "features/onboarding_goals/area_cards_page.h"
#include "features/onboarding_goals/conditional_connect_page.h"
#include "features/onboarding_goals/connect_page.h"
#include "features/onboarding_goals/subjects_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

void registerConnectBeatPages()
{
    RouteRegistry::setPage(QStringLiteral("/onboarding/connect"),
        [](const RouteState&) -> QWidget* { return new OnboardingConnectPage(); });
    RouteRegistry::setPage(QStringLiteral("/onboarding/subjects"),
        [](const RouteState&) -> QWidget* { return new OnboardingSubjectsPage(); });
    RouteRegistry::setPage(QStringLiteral("/onboarding/conditional-connect"),
        [](const RouteState&) -> QWidget* { return new OnboardingConditionalConnectPage(); });
    // The interview hands the leader's ticks back as the navigation's data.
    RouteRegistry::setPage(QStringLiteral("/onboarding/area-cards"), [](const RouteState& state) -> QWidget* {
        return new OnboardingAreaCardsPage({}, state.extra.get<Json>());
    });
}
