#include "features/sign_in/sign_in_services.h"

#include "auth/auth_service.h"
#include "base/url_utils.h"
#include "config/build_config.h"
#include "system/windows_auth_webview_reset.h"

#include <QDesktopServices>

AuthService& SignInServices::authService() const
{
    return auth ? *auth : AuthService::instance();
}

NavigationContext SignInServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

QCoro::Task<bool> SignInServices::guardProvider(QString provider) const
{
    if (!providerGuard)
        co_return true;
    auto guard = providerGuard;
    QCoro::Task<bool> answer = guard(std::move(provider));
    co_return co_await std::move(answer);
}

QCoro::Task<> SignInServices::clearWebData() const
{
    if (clearWebSignInData) {
        auto clear = clearWebSignInData;
        co_await clear();
        co_return;
    }
    co_await WindowsAuthWebviewReset::clear();
}

bool SignInServices::open(const QUrl& url) const
{
    if (openExternal)
        return openExternal(url);
    if (!url_utils::isExternallyOpenable(url))
        return false;
    return QDesktopServices::openUrl(url);
}

QUrl SignInServices::privacyPolicyUrl()
{
    return QUrl(
        QStringLiteral("https://") + QStringLiteral(VESK_SERVICE_DOMAIN) + QStringLiteral("/privacy"));
}
