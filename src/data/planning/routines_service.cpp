#include "data/planning/routines_service.h"

#include "data/planning/planning_json.h"

namespace {

RestPath routinePath(const QString& id)
{
    return std::move(RestPath(QStringLiteral("/routines")).id(id));
}

bool routineAnswered(const HttpResponse& response)
{
    return response.statusCode() >= 200 && response.statusCode() <= 299;
}

} // namespace

RoutinesService::RoutinesService(DioClient* client)
    : PlanningClient(client, "RoutinesService")
{ }

QCoro::Task<QList<Routine>> RoutinesService::listRoutines() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(QStringLiteral("/routines"));
        QList<Routine> routines;
        for (const Json& item : envelope::dataRows(response.body()))
            routines.append(Routine::fromJson(item));
        co_return routines;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listRoutines failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<QList<CheckinLibraryEntry>> RoutinesService::listLibrary() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await get(QStringLiteral("/routines/library"), RestQuery(), Toast::suppressed);
        const Json& body = response.body();
        QList<CheckinLibraryEntry> entries;
        if (envelope::isSuccess(body)) {
            for (const Json& item : envelope::dataRows(body))
                entries.append(CheckinLibraryEntry::fromJson(item));
        }
        co_return entries;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listLibrary failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<CheckinImportResult> RoutinesService::importFromLibrary(QString tag) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await post(
            RestPath(QStringLiteral("/routines/library")).id(tag).add(QStringLiteral("import")), Json(),
            Toast::suppressed);
        const Json& body = response.body();
        const Json* data = envelope::isSuccess(body) ? envelope::dataObject(body) : nullptr;
        if (!data)
            throw PlanningReplyError(QStringLiteral("Failed to import check-in"));
        co_return CheckinImportResult::fromJson(*data);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("importFromLibrary(%1) failed: %2").arg(tag, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<bool> RoutinesService::trigger(QString id) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await post(routinePath(id).add(QStringLiteral("trigger")));
        co_return routineAnswered(response);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("trigger(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Routine>> RoutinesService::patchStatus(QString id, RoutineStatus status) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await patch(routinePath(id),
            planning_json::fields("status", Json(json::toStd(routine_status::wire(status)))));
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<Routine>(Routine::fromJson(*data)) : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("patchStatus(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Routine>> RoutinesService::pause(QString id) const
{
    return patchStatus(std::move(id), RoutineStatus::paused);
}

QCoro::Task<std::optional<Routine>> RoutinesService::resume(QString id) const
{
    return patchStatus(std::move(id), RoutineStatus::scheduled);
}

QCoro::Task<bool> RoutinesService::remove(QString id) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await del(routinePath(id));
        co_return routineAnswered(response) || envelope::confirmsSuccess(response.body());
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("remove(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}
