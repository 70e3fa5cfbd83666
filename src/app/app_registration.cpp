#include "app/app_registration.h"

#include "account_state/account_scope.h"
#include "account_state/leader_drafts.h"
#include "account_state/team_context_view_model.h"
#include "app/artifact_panel_install.h"
#include "app/widget_requests.h"
#include "features/feature_modules.h"
#include "shell/app_sidebar.h"
#include "shell/shell_composer_slot.h"
#include "shell/shell_page_routes.h"
#include "shell/team_and_scope_slots.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QPointer>

void registerApplicationRoutes()
{
    static const bool registered = [] {
        installSidebarSlot();
        installComposerSlot();
        installTeamAndScopeSlots();
        installArtifactPanel();
        installWidgetRequests();
        registerShellPageRoutes([] { return &AppState::composerSession(); });
        for (const FeatureModule& module : featureModules()) {
            if (module.registerRoutes)
                module.registerRoutes();
        }
        return true;
    }();
    Q_UNUSED(registered);
}

void registerAccountScopeParts()
{
    static const bool registered = [] {
        // A half-written prompt belongs to the leader it was typed for: it
        // goes with them on a switch and comes back with them; the
        // signed-out account's go altogether.
        static const QPointer<LeaderDrafts> drafts = new LeaderDrafts(
            TeamContextViewModel::instance(), [] { return AppState::composerSession().draft(); },
            [](const QString& text) {
                if (text.isEmpty())
                    AppState::composerSession().clearDraft();
                else
                    AppState::composerSession().setDraft(text);
            },
            &TeamContextViewModel::instance());
        AccountScope::addReset(QStringLiteral("composer draft"), AccountScope::Binding::account, [] {
            AppState::composerSession().clearDraft();
            if (drafts)
                drafts->forget();
        });
        for (const FeatureModule& module : featureModules()) {
            if (module.registerAccountScope)
                module.registerAccountScope();
        }
        return true;
    }();
    Q_UNUSED(registered);
}
