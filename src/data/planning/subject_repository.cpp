#include "data/planning/subject_repository.h"

#include "net/http_error.h"

namespace {

// The subjects of a list reply; nothing when it holds no list.
std::optional<QList<Subject>> subjectRows(const Json& body)
{
    const Json* data = json::find(body, "data");
    if (!body.is_object() || !data || !(data->is_array() || data->is_object()))
        return std::nullopt;
    if (data->is_object() && !json::find(*data, "items") && !json::find(*data, "subjects"))
        return std::nullopt;
    QList<Subject> subjects;
    for (const Json& item : envelope::dataRows(body, { "items", "subjects" }))
        subjects.append(Subject::fromJson(item));
    return subjects;
}

bool subjectAnswered(const HttpResponse& response)
{
    return response.statusCode() >= 200 && response.statusCode() <= 299;
}

} // namespace

SubjectRepository::SubjectRepository(DioClient* client)
    : PlanningClient(client, "SubjectRepository")
{ }

QCoro::Task<QList<Subject>> SubjectRepository::listSubjects() const
{
    try {
        RestQuery query;
        query.add(QStringLiteral("limit"), listLimit);
        const HttpResponse response = co_await get(QStringLiteral("/subjects"), query);
        if (std::optional<QList<Subject>> subjects = subjectRows(response.body()))
            co_return *subjects;
    } catch (const HttpError& e) {
        if (e.status() && *e.status() != 404)
            log(QStringLiteral("/subjects failed (%1): %2").arg(*e.status()).arg(e.detail()));
    } catch (...) {
        log(QStringLiteral("/subjects unexpected: ") + failureText(std::current_exception()));
    }
    try {
        const HttpResponse response = co_await get(QStringLiteral("/user/operates-subjects"));
        if (std::optional<QList<Subject>> subjects = subjectRows(response.body()))
            co_return *subjects;
    } catch (...) {
        log(QStringLiteral("operates fallback failed: ") + failureText(std::current_exception()));
    }
    co_return QList<Subject> {};
}

QCoro::Task<bool> SubjectRepository::stopWatching(QString subjectId) const
{
    try {
        const HttpResponse response = co_await del(RestPath(QStringLiteral("/subjects")).id(subjectId));
        if (subjectAnswered(response))
            co_return true;
    } catch (const HttpError& e) {
        if (e.status() && *e.status() != 404 && *e.status() != 405)
            log(QStringLiteral("DELETE /subjects/%1 failed: %2").arg(subjectId).arg(*e.status()));
    } catch (...) {
        log(QStringLiteral("DELETE /subjects/%1 error: %2")
                .arg(subjectId, failureText(std::current_exception())));
    }
    try {
        const HttpResponse response
            = co_await del(RestPath(QStringLiteral("/user/operates-subjects")).id(subjectId));
        co_return subjectAnswered(response);
    } catch (...) {
        log(QStringLiteral("operates DELETE fallback failed: ") + failureText(std::current_exception()));
    }
    co_return false;
}
