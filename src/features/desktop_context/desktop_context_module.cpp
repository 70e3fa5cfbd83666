#include "features/desktop_context/desktop_context_module.h"

#include "account_state/account_scope.h"
#include "data/desktop_context/desktop_context_service.h"
#include "features/desktop_context/desktop_context_engine.h"

FeatureModule desktopContextModule()
{
    FeatureModule module;
    module.name = QStringLiteral("desktop_context");
    module.registerAccountScope = [] {
        desktopContextEngine();
        // Sign-out and team switch: capture off, the queued screen text gone.
        AccountScope::addReset(QStringLiteral("desktop context"), AccountScope::Binding::team, [] {
            if (DesktopContextService* engine = DesktopContextService::instance())
                engine->endForAccount();
        });
    };
    return module;
}
