#include "features/onboarding_discovery/onboarding_discovery_module.h"

#include "config/env_config.h"
#include "features/onboarding_discovery/achievement_page.h"
#include "features/onboarding_discovery/competitors_page.h"
#include "features/onboarding_discovery/footprint_page.h"
#include "features/onboarding_discovery/important_dates_page.h"
#include "features/onboarding_discovery/interview_pages.h"
#include "features/onboarding_discovery/onboarding_steps_page.h"
#include "features/onboarding_discovery/onboarding_summary_page.h"
#include "features/onboarding_discovery/persona_pick_page.h"
#include "features/onboarding_discovery/research_page.h"
#include "features/onboarding_discovery/vertical_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule onboardingDiscoveryModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding_discovery");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/onboarding/persona-pick"),
            [](const RouteState&) -> QWidget* { return new OnboardingPersonaPickPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/research"),
            [](const RouteState&) -> QWidget* { return new OnboardingResearchPage; });
        RouteRegistry::setPage(
            QStringLiteral("/onboarding/research/interview"), [](const RouteState& state) -> QWidget* {
                return new OnboardingVerticalQAPage(InterviewPageArgs::fromExtra(state.extra.get<Json>()));
            });
        RouteRegistry::setPage(QStringLiteral("/onboarding/vertical/qa"),
            [](const RouteState&) -> QWidget* { return new OnboardingVerticalQAPage(InterviewPageArgs {}); });
        // The interview's developer preview exists only in development builds.
        if (EnvConfig::isDevelopment()) {
            RouteRegistry::setPage(
                QStringLiteral("/onboarding/qa-test"), [](const RouteState& state) -> QWidget* {
                    const QString step = state.queryParameters.value(QStringLiteral("stepId"));
                    const QString substep = state.queryParameters.value(QStringLiteral("substepId"));
                    return new OnboardingQATestPage(step.isEmpty() ? QStringLiteral("research") : step,
                        substep.isEmpty() ? QStringLiteral("personal_background") : substep);
                });
        }
        RouteRegistry::setPage(QStringLiteral("/onboarding"),
            [](const RouteState&) -> QWidget* { return new OnboardingStepsPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/summary"),
            [](const RouteState&) -> QWidget* { return new OnboardingSummaryPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/competitors"),
            [](const RouteState&) -> QWidget* { return new OnboardingCompetitorsPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/footprint"),
            [](const RouteState&) -> QWidget* { return new OnboardingFootprintPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/important-dates"),
            [](const RouteState&) -> QWidget* { return new OnboardingImportantDatesPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/achievement-proposal"),
            [](const RouteState&) -> QWidget* { return new OnboardingAchievementPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/vertical"),
            [](const RouteState&) -> QWidget* { return new VerticalOnboardingFlow; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/vertical/ready"),
            [](const RouteState&) -> QWidget* { return new OnboardingReadyPage; });
        RouteRegistry::setPage(QStringLiteral("/post-auth-choice"), [](const RouteState& state) -> QWidget* {
            const auto intended = state.queryParameters.constFind(QStringLiteral("intended"));
            return new FlowChoicePage(
                intended == state.queryParameters.cend() ? std::nullopt : std::optional<QString>(*intended));
        });
        RouteRegistry::setPage(QStringLiteral("/landing/stub"),
            [](const RouteState&) -> QWidget* { return new StubLandingPage; });
    };
    return module;
}
