#include "features/trackers/trackers_services.h"

#include "navigation/router.h"
#include "net/dio_client.h"

#include <QPointer>
#include <QWidget>

DioClient* TrackersServices::http() const
{
    return client ? client : &DioClient::instance();
}

QCoro::Task<std::any> TrackersServices::open(QString location) const
{
    if (!push)
        co_return std::any();
    auto run = push;
    co_return co_await run(std::move(location));
}

void TrackersServices::goBack(std::any result) const
{
    if (leave)
        leave(std::move(result));
}

QCoro::Task<std::optional<UnsavedChangesChoice>> TrackersServices::askUnsaved(
    QString title, QString message) const
{
    if (!unsavedChanges)
        co_return std::nullopt;
    auto ask = unsavedChanges;
    co_return co_await ask(std::move(title), std::move(message));
}

TrackersServices TrackersServices::forPage(QWidget* page) const
{
    TrackersServices s = *this;
    s.presenter = presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.push) {
        s.push = [guard](QString location) { return pushOn(routerFor(guard), std::move(location)); };
    }
    if (!s.leave) {
        s.leave = [guard](std::any result) {
            Router* router = routerFor(guard);
            if (!router)
                return;
            router->runUnasked([&] { router->backOr(QStringLiteral("/profile"), std::move(result)); });
        };
    }
    if (!s.unsavedChanges) {
        s.unsavedChanges
            = [guard](QString title, QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            if (!guard)
                co_return std::nullopt;
            co_return co_await showElegantUnsavedChanges(guard, message, title);
        };
    }
    return s;
}
