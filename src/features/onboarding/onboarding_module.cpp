#include "features/onboarding/onboarding_module.h"

#include "features/onboarding/key_and_file_cards.h"
#include "features/onboarding/module_picker_page.h"
#include "features/onboarding/oauth_substep_card.h"
#include "features/onboarding/onboarding_pages.h"
#include "features/onboarding/proposal_substep_cards.h"
#include "features/onboarding/substep_registry.h"
#include "features/onboarding/walker_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/onboarding_flow.h"
#include "ui/onboarding/onboarding_progress_strip.h"

#include <memory>

FeatureModule onboardingModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding");
    module.registerRoutes = [] {
        OnboardingFlow::setInstance(std::make_shared<WalkerOnboardingFlow>());
        registerKeyAndFileCards(SubstepRendererRegistry::instance());
        registerOauthCard(SubstepRendererRegistry::instance());
        registerProposalCards(SubstepRendererRegistry::instance());
        OnboardingChromeShell::setDefaultProgressStripFactory(
            [](const std::optional<QString>& beatId) -> QWidget* {
                const OnboardingServices services;
                OnboardingProgressStrip::Options options;
                options.api = services.makeWalkerApi();
                options.beatId = beatId;
                options.userName = services.currentUserName();
                return new OnboardingProgressStrip(options);
            });
        RouteRegistry::setPage(QStringLiteral("/onboarding/walker"),
            [](const RouteState&) -> QWidget* { return new OnboardingWalkerPage; });
        RouteRegistry::setPage(
            QStringLiteral("/onboarding/complete"), [](const RouteState& state) -> QWidget* {
                std::optional<WalkerCompletion> completion;
                if (const WalkerCompletion* given = state.extra.get<WalkerCompletion>())
                    completion = *given;
                return new OnboardingCompletePage(completion);
            });
        RouteRegistry::setPage(QStringLiteral("/onboarding/module-picker"),
            [](const RouteState&) -> QWidget* { return new ModulePickerPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/team-invites"),
            [](const RouteState&) -> QWidget* { return new TeamInvitesPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/ai-consent"),
            [](const RouteState&) -> QWidget* { return new AiConsentPage(true, true); });
    };
    return module;
}
