#include "data/email_inbox/inbox_service.h"

#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

#include <exception>

namespace {

void addWhenSet(QueryParams& query, const char* key, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        query.append({ QLatin1String(key), *value });
}

QCoro::Task<InboxThreadList> fetchThreads(DioClient* client, std::optional<QString> classification,
    std::optional<QString> provider, std::optional<QString> cursor)
{
    RequestOptions options;
    options.query = { { QStringLiteral("limit"), QStringLiteral("30") } };
    addWhenSet(options.query, "provider", provider);
    addWhenSet(options.query, "classification", classification);
    addWhenSet(options.query, "cursor", cursor);
    const HttpResponse response = co_await client->get(QStringLiteral("/inbox/threads"), options);
    co_return InboxThreadList::fromJson(response.body());
}

QCoro::Task<std::optional<EmailThreadDetail>> fetchThread(DioClient* client, QString threadKey)
{
    const HttpResponse response
        = co_await client->get(QStringLiteral("/inbox/threads/") + url_utils::pathSegment(threadKey));
    if (!response.body().is_object())
        co_return std::nullopt;
    co_return EmailThreadDetail::fromJson(response.body());
}

QCoro::Task<int> postResync(DioClient* client)
{
    const HttpResponse response = co_await client->post(QStringLiteral("/inbox/resync"));
    const Json& body = response.body();
    if (!body.is_object())
        co_return 0;
    const Json* data = json::find(body, "data");
    if (!data || !data->is_object())
        co_return 0;
    co_return int(json::Reader(*data).truncatedInteger("streamCount"));
}

} // namespace

InboxService::InboxService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<InboxThreadList> InboxService::listThreads(std::optional<QString> classification,
    std::optional<QString> provider, std::optional<QString> cursor) const
{
    return net::logFailure(QStringLiteral("[InboxService] listThreads failed: "),
        fetchThreads(_client, std::move(classification), std::move(provider), std::move(cursor)));
}

QCoro::Task<std::optional<EmailThreadDetail>> InboxService::getThread(QString threadKey) const
{
    DioClient* client = _client;
    std::exception_ptr error;
    try {
        co_return co_await fetchThread(client, threadKey);
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(QStringLiteral("[InboxService] getThread failed: ") + describeException(error));
    co_return std::nullopt;
}

QCoro::Task<int> InboxService::resync() const
{
    return net::logFailure(QStringLiteral("[InboxService] resync failed: "), postResync(_client));
}
