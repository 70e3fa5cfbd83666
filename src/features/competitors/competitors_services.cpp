#include "features/competitors/competitors_services.h"

#include "navigation/router.h"
#include "net/dio_client.h"

#include "base/async.h"

#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

DioClient* CompetitorsServices::http() const
{
    return client ? client : &DioClient::instance();
}

QDateTime CompetitorsServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

void CompetitorsServices::pushLocation(const QString& location) const
{
    if (push)
        push(location);
}

CompetitorsServices CompetitorsServices::forPage(QWidget* page) const
{
    CompetitorsServices s = *this;
    s.presenter = presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.push) {
        s.push = [guard](const QString& location) {
            Router* router = routerFor(guard);
            if (router)
                runDetached(router->push(location));
        };
    }
    return s;
}

bool CompetitorsServices::open(const QUrl& address) const
{
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

QCoro::Task<std::optional<bool>> CompetitorsServices::askAdd() const
{
    if (!addDialog)
        co_return std::nullopt;
    auto ask = addDialog;
    co_return co_await ask();
}
