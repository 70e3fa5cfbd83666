#include "features/business/business_services.h"

#include "account_state/scope_context_view_model.h"
#include "auth/permission_utils.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QDesktopServices>

DioClient* BusinessServices::http() const
{
    return client ? client : &DioClient::instance();
}

QDateTime BusinessServices::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

void BusinessServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

QCoro::Task<> BusinessServices::openUntilBack(QString location) const
{
    if (push) {
        push(location);
        co_return;
    }
    Router* router = appRouter();
    if (!router)
        co_return;
    auto pushed = router->push(location);
    co_await std::move(pushed);
}

bool BusinessServices::back() const
{
    if (goBack)
        return goBack();
    Router* router = appRouter();
    if (!router || !router->canPop())
        return false;
    router->pop();
    return true;
}

bool BusinessServices::openOutside(const QString& address) const
{
    const QUrl url(address, QUrl::StrictMode);
    if (!business_links::isOpenableWebLink(url)) {
        debugPrint(QStringLiteral("[Business] refused to open a link that is no web address"));
        return false;
    }
    return openExternal ? openExternal(url) : QDesktopServices::openUrl(url);
}

ScopeContextViewModel& BusinessServices::scopeContext() const
{
    return scope ? *scope : ScopeContextViewModel::instance();
}

bool BusinessServices::may(const QString& key) const
{
    return hasPermission ? hasPermission(key) : PermissionUtils::hasPermission(key);
}

namespace business_links {

bool isOpenableWebLink(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !address.host().isEmpty();
}

} // namespace business_links
