#include "data/planning/sequences_service.h"

#include "data/planning/planning_json.h"

namespace {

RestPath sequencePath(const QString& id)
{
    return std::move(RestPath(QStringLiteral("/sequences")).id(id));
}

RestPath sequenceLibraryPath(const QString& tag)
{
    return std::move(RestPath(QStringLiteral("/sequences/library")).id(tag));
}

const Json* sequenceLibraryData(const Json& body)
{
    return envelope::isSuccess(body) ? envelope::dataObject(body) : nullptr;
}

} // namespace

SequencesService::SequencesService(DioClient* client)
    : PlanningClient(client, "SequencesService")
{ }

QCoro::Task<QList<Sequence>> SequencesService::listSequences() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(QStringLiteral("/sequences"));
        QList<Sequence> plans;
        for (const Json& item : envelope::dataRows(response.body()))
            plans.append(Sequence::fromJson(item));
        co_return plans;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listSequences failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Sequence>> SequencesService::getSequence(QString id) const
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(sequencePath(id));
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<Sequence>(Sequence::fromJson(*data)) : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("getSequence(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<QList<SequenceEnrollment>> SequencesService::listEnrollments(QString id) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(sequencePath(id).add(QStringLiteral("enrollments")));
        QList<SequenceEnrollment> enrollments;
        for (const Json& item : envelope::dataRows(response.body()))
            enrollments.append(SequenceEnrollment::fromJson(item));
        co_return enrollments;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listEnrollments(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<SequenceEnrollment>> SequencesService::patchEnrollment(
    QString id, QString enrollmentId, EnrollmentStatus status) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await patch(sequencePath(id).add(QStringLiteral("enrollments")).id(enrollmentId),
                planning_json::fields("status", Json(json::toStd(sequence_enums::wire(status)))));
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<SequenceEnrollment>(SequenceEnrollment::fromJson(*data))
                       : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("patchEnrollment(%1/%2) failed: %3").arg(id, enrollmentId, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Sequence>> SequencesService::patchStatus(QString id, SequenceStatus status) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await patch(sequencePath(id),
            planning_json::fields("status", Json(json::toStd(sequence_enums::wire(status)))));
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<Sequence>(Sequence::fromJson(*data)) : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("patchStatus(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Sequence>> SequencesService::pause(QString id) const
{
    return patchStatus(std::move(id), SequenceStatus::paused);
}

QCoro::Task<std::optional<Sequence>> SequencesService::resume(QString id) const
{
    return patchStatus(std::move(id), SequenceStatus::active);
}

QCoro::Task<std::optional<Sequence>> SequencesService::archive(QString id) const
{
    return patchStatus(std::move(id), SequenceStatus::archived);
}

QCoro::Task<QList<FollowUpPlanLibraryEntry>> SequencesService::listLibrary() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await get(QStringLiteral("/sequences/library"), RestQuery(), Toast::suppressed);
        QList<FollowUpPlanLibraryEntry> entries;
        if (const Json* data = sequenceLibraryData(response.body())) {
            const Json* items = json::find(*data, "items");
            if (items && !items->is_array())
                throw json::TypeError("items", "array", *items);
            for (const Json& item : planning_json::objectsIn(items))
                entries.append(FollowUpPlanLibraryEntry::fromJson(item));
        }
        co_return entries;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listLibrary failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<FollowUpPlanLibraryDetail>> SequencesService::getLibraryEntry(QString tag) const
{
    try {
        const HttpResponse response = co_await get(sequenceLibraryPath(tag), RestQuery(), Toast::suppressed);
        if (const Json* data = sequenceLibraryData(response.body()))
            co_return FollowUpPlanLibraryDetail::fromJson(*data);
        co_return std::nullopt;
    } catch (...) {
        log(QStringLiteral("getLibraryEntry(%1) failed: %2").arg(tag, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<FollowUpPlanImportResult> SequencesService::importFromLibrary(QString tag) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await post(
            sequenceLibraryPath(tag).add(QStringLiteral("import")), Json(), Toast::suppressed);
        const Json* data = sequenceLibraryData(response.body());
        if (!data)
            throw PlanningReplyError(QStringLiteral("Failed to import follow-up plan"));
        co_return FollowUpPlanImportResult::fromJson(*data);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("importFromLibrary(%1) failed: %2").arg(tag, failureText(failure)));
    std::rethrow_exception(failure);
}
