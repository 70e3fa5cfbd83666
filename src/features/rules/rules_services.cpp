#include "features/rules/rules_services.h"

#include "auth/permission_utils.h"
#include "base/async.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

DioClient* RulesServices::http() const
{
    return client ? client : &DioClient::instance();
}

void RulesServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

NavigationContext RulesServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

bool RulesServices::may(const QString& key) const
{
    return permission ? permission(key) : PermissionUtils::hasPermission(key);
}

void RulesServices::seed(const QString& text) const
{
    if (seedComposer) {
        seedComposer(text);
        return;
    }
    AppState::composerSession().focus(text);
}

QDateTime RulesServices::now() const
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}
