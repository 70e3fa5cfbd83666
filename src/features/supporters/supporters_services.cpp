#include "features/supporters/supporters_services.h"

#include "auth/auth_service.h"
#include "base/url_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

SupporterRepository SupportersServices::repository() const
{
    return SupporterRepository(client ? client : &DioClient::instance());
}

SupporterService SupportersServices::service() const
{
    return SupporterService(repository());
}

QDateTime SupportersServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

QCoro::Task<std::any> SupportersServices::open(QString location) const
{
    if (!push)
        co_return std::any();
    auto run = push;
    co_return co_await run(std::move(location));
}

void SupportersServices::replaceWith(const QString& location) const
{
    if (go)
        go(location);
}

void SupportersServices::close(std::any result) const
{
    if (pop)
        pop(std::move(result));
}

QCoro::Task<std::any> SupportersServices::openEditSupport(EditSupportTarget target) const
{
    if (!editSupport)
        co_return std::any();
    auto run = editSupport;
    co_return co_await run(std::move(target));
}

QCoro::Task<> SupportersServices::reloadSession() const
{
    if (refreshSession) {
        auto run = refreshSession;
        co_await run();
        co_return;
    }
    co_await AuthService::instance().fetchSessionContext();
}

void SupportersServices::copy(const QString& text) const
{
    if (copyText)
        copyText(text);
    else if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QCoro::Task<> SupportersServices::pause(int ms) const
{
    if (wait) {
        auto run = wait;
        co_await run(ms);
        co_return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

SupportersServices SupportersServices::forPage(QWidget* page) const
{
    SupportersServices s = *this;
    s.presenter = presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.push) {
        s.push = [guard](QString location) { return pushOn(routerFor(guard), std::move(location)); };
    }
    if (!s.go) {
        s.go = [guard](QString location) {
            if (Router* router = routerFor(guard))
                router->go(location);
        };
    }
    if (!s.pop) {
        s.pop = [guard](std::any result) {
            if (Router* router = routerFor(guard))
                router->pop(std::move(result));
        };
    }
    if (!s.share)
        s.share = ImageShare::desktop(page);
    return s;
}

QString supportJoinLocation(const QString& cardId)
{
    return QStringLiteral("/support-join/") + url_utils::pathSegment(cardId);
}
