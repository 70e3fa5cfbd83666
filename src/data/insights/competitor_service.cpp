#include "data/insights/competitor_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <exception>
#include <stdexcept>

namespace {

bool statusIsSuccess(const Json& body)
{
    const Json* status = json::find(body, "status");
    return status && status->is_string() && status->get<std::string>() == "success";
}

template<typename T> QList<T> objectMembers(const json::Reader& r, const char* key)
{
    QList<T> out;
    for (const Json& item : r.array(key)) {
        if (item.is_object())
            out.append(T::fromJson(item));
    }
    return out;
}

void logFailure(const char* what, const std::exception& e)
{
    debugPrint(QStringLiteral("[CompetitorService] Failed to %1: %2")
                   .arg(QLatin1String(what), QString::fromUtf8(e.what())));
}

} // namespace

CompetitorAccount CompetitorAccount::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("id"), r.string("platform"), r.string("platformHandle"), r.optString("label"),
        r.optString("displayName"), r.optString("platformUsername") };
}

CompetitorPerson CompetitorPerson::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("competitorUserId"), r.string("name"),
        objectMembers<CompetitorAccount>(r, "accounts") };
}

QSet<QString> CompetitorPerson::platforms() const
{
    QSet<QString> out;
    for (const CompetitorAccount& a : accounts)
        out.insert(a.platform.toUpper());
    return out;
}

QList<Competitor> CompetitorPerson::toFlatRows() const
{
    QList<Competitor> rows;
    for (const CompetitorAccount& a : accounts)
        rows.append({ a.id, competitorUserId, a.platform, a.platformHandle, name });
    return rows;
}

CompetitorActivityItem CompetitorActivityItem::fromJson(const Json& object)
{
    const json::Reader r(object);
    CompetitorActivityItem item { r.string("title"), r.string("source"), r.string("platform"),
        r.optString("sourceUrl"), QDateTime::fromSecsSinceEpoch(0).toLocalTime() };
    if (const std::optional<QString> created = r.optString("createdAt"))
        item.createdAt = json::parseDateTime(*created).value_or(item.createdAt);
    return item;
}

CompetitorDetail CompetitorDetail::fromJson(const Json& object)
{
    const json::Reader r(object);
    CompetitorDetail d;
    d.person = CompetitorPerson::fromJson(object);
    d.activity = objectMembers<CompetitorActivityItem>(r, "activity");
    if (const Json* hours = r.raw("activityWindowHours")) {
        if (!hours->is_number())
            throw json::TypeError("activityWindowHours", "number", *hours);
        d.activityWindowHours = static_cast<qint64>(hours->get<double>());
    }
    return d;
}

CompetitorService::CompetitorService(DioClient* client)
    : _client(client)
{ }

DioClient& CompetitorService::client() const
{
    return *_client;
}

QCoro::Task<QList<CompetitorPerson>> CompetitorService::fetchPersons(DioClient* client)
{
    const HttpResponse response = co_await client->get(QStringLiteral("/competitors"));
    const Json& body = response.body();
    if (!statusIsSuccess(json::requireObject(body, "body")))
        throw std::runtime_error("competitors reply is not a success");
    const Json data = json::Reader(body).object("data");
    QList<CompetitorPerson> persons;
    for (const Json& item : json::Reader(data).array("items")) {
        if (item.is_object())
            persons.append(CompetitorPerson::fromJson(item));
    }
    co_return persons;
}

QCoro::Task<QList<CompetitorPerson>> CompetitorService::getCompetitorPersons()
{
    try {
        co_return co_await fetchPersons(_client);
    } catch (const std::exception& e) {
        logFailure("fetch competitors", e);
    }
    co_return QList<CompetitorPerson> {};
}

QCoro::Task<QList<Competitor>> CompetitorService::getCompetitors()
{
    QList<Competitor> rows;
    for (const CompetitorPerson& person : co_await getCompetitorPersons())
        rows.append(person.toFlatRows());
    co_return rows;
}

QCoro::Task<std::optional<QList<Competitor>>> CompetitorService::readCompetitors()
{
    try {
        QList<Competitor> rows;
        for (const CompetitorPerson& person : co_await fetchPersons(_client))
            rows.append(person.toFlatRows());
        co_return rows;
    } catch (const std::exception& e) {
        logFailure("fetch competitors", e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<CompetitorDetail>> CompetitorService::getCompetitorDetail(QString competitorUserId)
{
    try {
        const HttpResponse response = co_await client().get(
            QStringLiteral("/competitors/person/") + url_utils::pathSegment(competitorUserId));
        const Json& body = response.body();
        const Json* data = json::find(body, "data");
        if (statusIsSuccess(body) && data && data->is_object())
            co_return CompetitorDetail::fromJson(*data);
        co_return std::nullopt;
    } catch (const std::exception& e) {
        logFailure("fetch competitor detail", e);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> CompetitorService::addCompetitor(
    QString platform, QString handle, std::optional<QString> label)
{
    try {
        Json body { { "platform", json::toStd(platform) }, { "handle", json::toStd(handle) } };
        if (label && !label->isEmpty())
            body["label"] = json::toStd(*label);
        const HttpResponse response = co_await client().post(QStringLiteral("/competitors"), body);
        co_return statusIsSuccess(response.body());
    } catch (const std::exception& e) {
        logFailure("add competitor", e);
    }
    co_return false;
}

QCoro::Task<bool> CompetitorService::removeCompetitor(QString id)
{
    try {
        const HttpResponse response
            = co_await client().del(QStringLiteral("/competitors/") + url_utils::pathSegment(id));
        co_return statusIsSuccess(response.body());
    } catch (const std::exception& e) {
        logFailure("remove competitor", e);
    }
    co_return false;
}
