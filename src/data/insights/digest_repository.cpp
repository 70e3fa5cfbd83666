#include "data/insights/digest_repository.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <exception>

namespace {

// An empty body reads as an empty object.
Json bodyOf(const HttpResponse& response)
{
    const Json& body = response.body();
    return body.is_null() ? Json::object() : body;
}

bool isExactTrue(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    return v && v->is_boolean() && v->get<bool>();
}

bool isExactFalse(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    return v && v->is_boolean() && !v->get<bool>();
}

std::optional<Digest> withId(Digest digest)
{
    if (digest.id.isEmpty())
        return std::nullopt;
    return digest;
}

} // namespace

DigestRepository::DigestRepository(DioClient* client, std::function<QDateTime()> now)
    : _client(client)
    , _now(std::move(now))
{ }

QDateTime DigestRepository::now() const
{
    return _now ? _now() : QDateTime::currentDateTime();
}

QString DigestRepository::digestPath(const QString& id)
{
    return QStringLiteral("/digest/") + url_utils::pathSegment(id);
}

QString DigestRepository::audioPath(const QString& id)
{
    return digestPath(id) + QStringLiteral("/audio");
}

QCoro::Task<DigestListResponse> DigestRepository::getDigests(int page) const
{
    std::exception_ptr error;
    try {
        RequestOptions options;
        options.query.append({ QStringLiteral("page"), QString::number(page) });
        options.query.append({ QStringLiteral("limit"), QString::number(pageSize) });
        auto request = _client->get(QStringLiteral("/digest/history"), std::move(options));
        const HttpResponse response = co_await std::move(request);
        co_return DigestListResponse::fromJson(bodyOf(response), now());
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(QStringLiteral("[DigestRepository] Error fetching digests: ") + describeException(error));
    DigestListResponse empty;
    empty.pagination.page = page;
    empty.pagination.totalPages = 0;
    co_return empty;
}

QCoro::Task<std::optional<Digest>> DigestRepository::getDigest(QString id) const
{
    if (id.isEmpty())
        co_return std::nullopt;
    std::exception_ptr error;
    try {
        auto request = _client->get(digestPath(id));
        const HttpResponse response = co_await std::move(request);
        if (response.rawBody().isEmpty())
            co_return std::nullopt;
        const Json body = bodyOf(response);
        if (isExactFalse(body, "success"))
            co_return std::nullopt;
        const Json* data = json::find(body, "data");
        co_return withId(Digest::fromJson(data ? *data : body, now()));
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(QStringLiteral("[DigestRepository] Error fetching digest ") + id + QStringLiteral(": ")
        + describeException(error));
    co_return std::nullopt;
}

QCoro::Task<std::optional<Digest>> DigestRepository::getLatestDigest() const
{
    std::exception_ptr error;
    try {
        auto request = _client->get(QStringLiteral("/digest/latest"));
        const HttpResponse response = co_await std::move(request);
        const Json body = bodyOf(response);
        const Json* data = json::find(body, "data");
        if (!isExactTrue(body, "success") || !data)
            co_return std::nullopt;
        co_return withId(Digest::fromJson(*data, now()));
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(
        QStringLiteral("[DigestRepository] Error fetching latest digest: ") + describeException(error));
    co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> DigestRepository::generateAudio(QString id) const
{
    if (id.isEmpty())
        co_return std::nullopt;
    std::exception_ptr error;
    try {
        RequestOptions options;
        options.receiveTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(audioTimeout);
        options.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(audioTimeout);
        auto request = _client->post(audioPath(id), RequestBody {}, std::move(options));
        const HttpResponse response = co_await std::move(request);
        const Json body = bodyOf(response);
        // The narration host answers with "success": true, or with the
        // "status": "success" of the dashboard's narration call.
        const Json* status = json::find(body, "status");
        const bool accepted = isExactTrue(body, "success")
            || (status && status->is_string() && status->get<std::string>() == "success");
        if (!accepted)
            co_return std::nullopt;
        const Json* data = json::find(body, "data");
        co_return json::requireObject(data ? *data : Json(), "data");
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(QStringLiteral("[DigestRepository] Error generating audio for ") + id + QStringLiteral(": ")
        + describeException(error));
    co_return std::nullopt;
}
