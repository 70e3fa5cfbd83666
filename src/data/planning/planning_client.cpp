#include "data/planning/planning_client.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "net/pagination_params.h"

RestPath::RestPath(QString base)
    : _text(std::move(base))
{ }

RestPath& RestPath::id(const QString& id)
{
    _text += QLatin1Char('/') + url_utils::pathSegment(id);
    return *this;
}

RestPath& RestPath::add(const QString& fixedSegment)
{
    _text += QLatin1Char('/') + fixedSegment;
    return *this;
}

RestQuery& RestQuery::literalCommas()
{
    _literalCommas = true;
    return *this;
}

RestQuery& RestQuery::add(const QString& key, const QString& value)
{
    _params.append({ key, value });
    return *this;
}

RestQuery& RestQuery::add(const QString& key, qint64 value)
{
    return add(key, QString::number(value));
}

RestQuery& RestQuery::addIfNotEmpty(const QString& key, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        add(key, *value);
    return *this;
}

RestQuery& RestQuery::paging(const PaginationParams& params)
{
    _params.append(params.toQueryParams());
    return *this;
}

namespace envelope {

namespace {
bool statusIs(const Json& body, const char* word)
{
    if (!body.is_object())
        return false;
    const auto it = body.find("status");
    return it != body.end() && it->is_string() && it->get<std::string>() == word;
}
} // namespace

bool isSuccess(const Json& body)
{
    return statusIs(body, "success");
}

bool isOk(const Json& body)
{
    return statusIs(body, "ok");
}

bool confirmsSuccess(const Json& body)
{
    if (!body.is_object())
        return false;
    const auto it = body.find("success");
    return isSuccess(body) || (it != body.end() && it->is_boolean() && it->get<bool>());
}

const Json* dataObject(const Json& body)
{
    const Json* data = json::find(body, "data");
    return data && data->is_object() ? data : nullptr;
}

QList<Json> objectMembers(const Json& list)
{
    QList<Json> out;
    if (!list.is_array())
        return out;
    for (const Json& item : list) {
        if (item.is_object())
            out.append(item);
    }
    return out;
}

QList<Json> dataRows(const Json& body, std::initializer_list<const char*> keys)
{
    const Json* data = json::find(body, "data");
    if (!body.is_object() || !data)
        return {};
    if (data->is_array())
        return objectMembers(*data);
    if (!data->is_object())
        return {};
    for (const char* key : keys) {
        const Json* rows = json::find(*data, key);
        if (!rows)
            continue;
        if (!rows->is_array())
            throw json::TypeError(key, "array", *rows);
        return objectMembers(*rows);
    }
    return {};
}

const Json* dataOnly(const Json& body)
{
    return dataObject(body);
}

const Json* dataOrBody(const Json& body)
{
    if (const Json* data = dataObject(body))
        return data;
    return bodyObject(body);
}

const Json* bodyObject(const Json& body)
{
    return body.is_object() ? &body : nullptr;
}

const Json& dataOrBodyOrEmpty(const Json& body)
{
    const Json* object = dataOrBody(body);
    return object ? *object : json::emptyObject();
}

const Json& innerData(const Json& payload)
{
    const Json& object = json::asObject(payload);
    const Json* data = json::find(object, "data");
    if (!data)
        return object;
    if (!data->is_object())
        throw json::TypeError("data", "object", *data);
    return *data;
}

} // namespace envelope

QString failureText(const std::exception_ptr& error)
{
    return describeException(error);
}

QString shownFailureText(const std::exception_ptr& error)
{
    // The clients' own sentences are said as they are; a transport failure
    // is said for a person, never as its request line.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const PlanningReplyError& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return friendlyErrorMessage(error);
    }
    return {};
}

PlanningReplyError::PlanningReplyError(const QString& message)
    : std::runtime_error(message.toStdString())
{ }

PlanningClient::PlanningClient(DioClient* client, const char* tag)
    : _client(client)
    , _tag(tag)
{ }

DioClient& PlanningClient::http() const
{
    return *_client;
}

void PlanningClient::log(const QString& line) const
{
    debugPrint(QLatin1Char('[') + QLatin1String(_tag) + QStringLiteral("] ") + line);
}

RequestOptions PlanningClient::options(const RestQuery& query, Toast toast)
{
    RequestOptions o;
    o.query = query.params();
    o.literalQueryCommas = query.keepsCommas();
    o.suppressErrorToast = toast == Toast::suppressed;
    return o;
}

QCoro::Task<HttpResponse> PlanningClient::get(QString path, RestQuery query, Toast toast) const
{
    co_return co_await http().get(std::move(path), options(query, toast));
}

QCoro::Task<HttpResponse> PlanningClient::post(QString path, Json body, Toast toast) const
{
    co_return co_await http().post(
        std::move(path), RequestBody(std::move(body)), options(RestQuery(), toast));
}

QCoro::Task<HttpResponse> PlanningClient::put(QString path, Json body) const
{
    co_return co_await http().put(std::move(path), RequestBody(std::move(body)));
}

QCoro::Task<HttpResponse> PlanningClient::patch(QString path, Json body) const
{
    co_return co_await http().patch(std::move(path), RequestBody(std::move(body)));
}

QCoro::Task<HttpResponse> PlanningClient::del(QString path) const
{
    co_return co_await http().del(std::move(path));
}
