#include "features/reports/reports_services.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "config/brand_config.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QDesktopServices>

DioClient* ReportsServices::http() const
{
    return client ? client : &DioClient::instance();
}

QDateTime ReportsServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

void ReportsServices::open(const QString& location, RouteExtra extra) const
{
    if (push) {
        push(location, std::move(extra));
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location, std::move(extra)));
}

void ReportsServices::close() const
{
    if (pop) {
        pop();
        return;
    }
    if (Router* router = appRouter())
        router->pop();
}

bool ReportsServices::openOutside(const QString& address) const
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !url_utils::isExternallyOpenable(url))
        return false;
    return openExternal ? openExternal(url) : QDesktopServices::openUrl(url);
}

bool ReportsServices::isKnownRoute(const QString& location) const
{
    return report_formats::isPushableRoute(
        location, routeKnown ? routeKnown : report_formats::appRouteKnown());
}

std::optional<QString> ReportsServices::effectiveUserId() const
{
    std::optional<QString> leader
        = actingLeaderId ? actingLeaderId() : TeamContextViewModel::instance().leaderId();
    if (leader && !leader->isEmpty())
        return leader;
    std::optional<QString> user;
    if (signedInUserId)
        user = signedInUserId();
    else if (const std::optional<User>& signedIn = AuthService::instance().currentUser())
        user = signedIn->id;
    if (user && !user->isEmpty())
        return user;
    return std::nullopt;
}

std::optional<QString> ReportsServices::userRole() const
{
    if (signedInUserRole)
        return signedInUserRole();
    if (const std::optional<User>& signedIn = AuthService::instance().currentUser())
        return signedIn->role;
    return std::nullopt;
}

QString ReportsServices::copyAddress() const
{
    return dossierCopyAddress ? dossierCopyAddress() : BrandConfig::dossierCopyAddress();
}
