#include "features/planning/planning_services.h"

#include "auth/permission_utils.h"
#include "base/async.h"
#include "data/chat_payloads/authoring_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/strategist/strategist_primitives.h"

DioClient* PlanningServices::http() const
{
    return client ? client : &DioClient::instance();
}

void PlanningServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

QCoro::Task<std::any> PlanningServices::openForResult(QString location, RouteExtra extra) const
{
    if (pushForResult) {
        auto task = pushForResult(std::move(location), std::move(extra));
        co_return co_await std::move(task);
    }
    co_return co_await pushOn(appRouter(), location, std::move(extra));
}

void PlanningServices::closeWith(std::any result) const
{
    if (close) {
        close(std::move(result));
        return;
    }
    if (Router* router = appRouter())
        router->pop(std::move(result));
}

bool PlanningServices::may(const QString& key) const
{
    return permission ? permission(key) : PermissionUtils::hasPermission(key);
}

void PlanningServices::summonChat(const QString& prompt, const SnapshotBuilder& snapshot) const
{
    if (summon) {
        summon(prompt, snapshot);
        return;
    }
    summonConversation(prompt, snapshot);
}

QCoro::Task<QString> PlanningServices::startSession(Json context, QString originHint) const
{
    if (openSession) {
        auto task = openSession(std::move(context), std::move(originHint));
        co_return co_await std::move(task);
    }
    const AuthoringService authoring { SetupSessionService(http()) };
    co_return co_await authoring.openSession(std::move(context), std::move(originHint));
}

void PlanningServices::runRestrategize(
    const QString& goalId, std::optional<QString> goalLabel, std::optional<QString> existingStrategyId) const
{
    QWidget* page = dialogHost.data();
    if (restrategize) {
        restrategize(page, goalId, std::move(goalLabel), std::move(existingStrategyId));
        return;
    }
    strategist::RestrategizeSeams seams;
    seams.openSession = [services = *this](Json context) {
        return services.startSession(std::move(context), QStringLiteral("restrategize"));
    };
    runDetached(strategist::showRestrategizeDialog(
        page, goalId, std::move(goalLabel), std::move(existingStrategyId), std::move(seams)));
}

QDateTime PlanningServices::now() const
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}
