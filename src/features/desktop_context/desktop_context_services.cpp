#include "features/desktop_context/desktop_context_services.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/preferences_store.h"

DesktopContextService* DesktopContextServices::engineOrNull() const
{
    return engine ? engine() : DesktopContextService::instance();
}

std::unique_ptr<DesktopContextApi> DesktopContextServices::api() const
{
    if (makeApi)
        return makeApi();
    return std::make_unique<DioDesktopContextApi>(&DioClient::instance());
}

QString DesktopContextServices::userId() const
{
    if (currentUserId)
        return currentUserId();
    const auto& context = AuthService::instance().sessionContext();
    return context ? context->userId : QString();
}

void DesktopContextServices::pushLocation(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

namespace desktop_context_consent {

QString keyFor(const QString& userId)
{
    return QStringLiteral("desktopContextConsentVersion.") + userId;
}

bool hasConsented(const QString& userId)
{
    if (userId.isEmpty())
        return false;
    return PreferencesStore::instance().getInt(keyFor(userId)).value_or(0) >= version;
}

void record(const QString& userId)
{
    if (!userId.isEmpty())
        PreferencesStore::instance().setInt(keyFor(userId), version);
}

} // namespace desktop_context_consent
