#include "features/contact/contact_services.h"

#include "auth/auth_service.h"
#include "data/core/lead_service.h"
#include "net/dio_client.h"

#include <QDesktopServices>

std::optional<User> ContactServices::user() const
{
    if (currentUser)
        return currentUser();
    return AuthService::instance().currentUser();
}

QCoro::Task<> ContactServices::submitContact(
    QString email, QString message, QString name, QString phone) const
{
    if (submit) {
        auto send = submit;
        co_await send(std::move(email), std::move(message), std::move(name), std::move(phone));
        co_return;
    }
    // The application's one lead client, made when first used.
    static LeadService leads(&DioClient::instance(), [] {
        const std::optional<User> user = AuthService::instance().currentUser();
        return user ? user->name : std::nullopt;
    });
    co_await leads.submitContact(std::move(email), std::move(message), std::move(name), std::move(phone));
}

bool ContactServices::open(const QUrl& url) const
{
    return openExternal ? openExternal(url) : QDesktopServices::openUrl(url);
}

NavigationContext ContactServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}
