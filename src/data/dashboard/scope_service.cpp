#include "data/dashboard/scope_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <stdexcept>

namespace {

Subject subjectIn(const HttpResponse& response, const char* failure)
{
    const Json* data = response.hasObjectBody() ? json::find(response.body(), "data") : nullptr;
    if (!data || !data->is_object())
        throw std::runtime_error(failure);
    return Subject::fromJson(*data);
}

// The text form of a catalogue value: a text as it is, a number or flag in
// its JSON form, anything else (missing, null, list, object) as none.
std::optional<QString> textForm(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || value->is_null() || value->is_object() || value->is_array())
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

} // namespace

CanonicalConstituency CanonicalConstituency::fromJson(const Json& json)
{
    CanonicalConstituency entry;
    entry.id = textForm(json, "id").value_or(QString());
    entry.name = textForm(json, "name").value_or(QString());
    entry.state = textForm(json, "state").value_or(QString());
    entry.level = textForm(json, "level").value_or(QString());
    entry.district = textForm(json, "district");
    return entry;
}

ScopeService::ScopeService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<std::optional<QList<Subject>>> ScopeService::fetchOperatesSubjects() const
{
    DioClient& client = *_client;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const HttpResponse response = co_await client.get(QStringLiteral("/user/operates-subjects"), options);
        QList<Subject> subjects;
        const Json* data = response.hasObjectBody() ? json::find(response.body(), "data") : nullptr;
        if (data && data->is_array()) {
            for (const Json& element : *data) {
                if (element.is_object())
                    subjects << Subject::fromJson(element);
            }
        }
        co_return subjects;
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ScopeService] fetchOperatesSubjects failed: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<Subject> ScopeService::addOperates(
    std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name) const
{
    DioClient& client = *_client;
    Json body = Json::object();
    if (canonicalId)
        body["canonicalId"] = json::toStd(*canonicalId);
    if (name)
        body["name"] = json::toStd(*name);
    if (category)
        body["category"] = json::toStd(*category);
    const HttpResponse response = co_await client.post(QStringLiteral("/user/operates-subjects"), body);
    co_return subjectIn(response, "ScopeService.addOperates: malformed response");
}

QCoro::Task<Subject> ScopeService::renameOperates(QString subjectId, QString name) const
{
    DioClient& client = *_client;
    Json body = Json::object();
    body["name"] = json::toStd(name);
    const HttpResponse response = co_await client.patch(
        QStringLiteral("/user/operates-subjects/") + url_utils::pathSegment(subjectId), body);
    co_return subjectIn(response, "ScopeService.renameOperates: malformed response");
}

QCoro::Task<> ScopeService::removeOperates(QString subjectId) const
{
    DioClient& client = *_client;
    co_await client.del(QStringLiteral("/user/operates-subjects/") + url_utils::pathSegment(subjectId));
}

QCoro::Task<QList<CanonicalConstituency>> ScopeService::searchConstituencies(QString country,
    std::optional<QString> state, std::optional<QString> level, std::optional<QString> q) const
{
    DioClient& client = *_client;
    QList<CanonicalConstituency> entries;
    try {
        RequestOptions options;
        options.query.append({ QStringLiteral("country"), country });
        if (state)
            options.query.append({ QStringLiteral("state"), *state });
        if (level)
            options.query.append({ QStringLiteral("level"), *level });
        if (q)
            options.query.append({ QStringLiteral("q"), *q });
        options.query.append({ QStringLiteral("limit"), QStringLiteral("50") });
        const HttpResponse response = co_await client.get(QStringLiteral("/catalog/constituencies"), options);
        const Json* data = response.hasObjectBody() ? json::find(response.body(), "data") : nullptr;
        if (data && data->is_array()) {
            for (const Json& element : *data) {
                if (element.is_object())
                    entries << CanonicalConstituency::fromJson(element);
            }
        }
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ScopeService] searchConstituencies failed: ") + QString::fromUtf8(e.what()));
        entries.clear();
    }
    co_return entries;
}
