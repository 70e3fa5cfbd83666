#include "data/chat_payloads/document_repository.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

QString documentPath(const QString& id, const QString& suffix = {})
{
    return QStringLiteral("/documents/") + url_utils::pathSegment(id) + suffix;
}

bool isSuccess(const Json& body)
{
    return body.is_object()
        && (body.value("status", Json()) == "success" || body.value("success", Json()) == true);
}

QCoro::Task<std::optional<Document>> doGetById(DioClient* client, QString id, bool quiet)
{
    const QString path = documentPath(id);
    RequestOptions options;
    options.suppressErrorToast = quiet;
    auto request = client->get(path, options);
    const HttpResponse response = co_await std::move(request);
    const Json& body = response.body();
    if (!isSuccess(body))
        co_return std::nullopt;
    auto data = body.find("data");
    if (data == body.end() || !data->is_object())
        co_return std::nullopt;
    co_return Document::fromJson(*data);
}

QCoro::Task<PaginatedResponse<Document>> doList(
    DioClient* client, RequestOptions options, PaginationParams pagination)
{
    const QString path = QStringLiteral("/documents/available");
    auto request = client->get(path, options);
    const HttpResponse response = co_await std::move(request);
    co_return DocumentRepository::pageFromBody(response.body(), pagination);
}

QCoro::Task<> doSend(DioClient* client, QByteArray method, QString path)
{
    auto request = client->send(method, path);
    co_await std::move(request);
}

} // namespace

DocumentRepository::DocumentRepository(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

PaginatedResponse<Document> DocumentRepository::pageFromBody(
    const Json& body, const PaginationParams& pagination)
{
    if (!body.is_object() || body.value("status", Json()) != "success")
        return PaginatedResponse<Document>::empty(pagination);

    const json::Reader top(body);
    const Json data = top.object("data");
    const json::Reader r(data);
    PaginatedResponse<Document> page;
    for (const Json& item : r.array("items")) {
        if (item.is_object())
            page.items.append(Document::fromJson(item));
    }
    if (r.has("pagination")) {
        page.pagination = PaginationMeta::fromJson(r.object("pagination"));
    } else {
        page.pagination.page = pagination.page;
        page.pagination.limit = pagination.limit;
        page.pagination.total = page.items.size();
        page.pagination.totalPages = 1;
        page.pagination.hasNext = false;
        page.pagination.hasPrevious = pagination.page > 1;
    }
    const Json* counts = r.raw("counts");
    if (counts && counts->is_object())
        page.metadata = Json { { "counts", *counts } };
    return page;
}

QCoro::Task<std::optional<Document>> DocumentRepository::getDocumentById(QString id, bool quiet) const
{
    QString prefix
        = QStringLiteral("[DocumentRepository] Failed to fetch document ") + id + QStringLiteral(": ");
    QCoro::Task<std::optional<Document>> task = doGetById(_client, std::move(id), quiet);
    return net::logFailure(std::move(prefix), std::move(task));
}

QCoro::Task<PaginatedResponse<Document>> DocumentRepository::getAvailableDocuments(
    std::optional<QStringList> formats, std::optional<QString> origin, PaginationParams pagination,
    std::optional<QString> search, std::optional<DocumentStatus> status) const
{
    RequestOptions options;
    options.literalQueryCommas = true;
    options.query = pagination.toQueryParams();
    if (status)
        options.query.append({ QStringLiteral("status"), document_status::queryValue(*status) });
    if (search && !search->isEmpty())
        options.query.append({ QStringLiteral("search"), *search });
    if (formats && !formats->isEmpty())
        options.query.append({ QStringLiteral("formats"), formats->join(QLatin1Char(',')) });
    if (origin)
        options.query.append({ QStringLiteral("origin"), *origin });
    QString prefix = QStringLiteral("[DocumentRepository] Failed to fetch documents: ");
    QCoro::Task<PaginatedResponse<Document>> task = doList(_client, std::move(options), pagination);
    return net::logFailure(std::move(prefix), std::move(task));
}

QCoro::Task<> DocumentRepository::deleteDocument(QString id) const
{
    QString prefix
        = QStringLiteral("[DocumentRepository] Failed to delete document ") + id + QStringLiteral(": ");
    QCoro::Task<> task = doSend(_client, QByteArrayLiteral("DELETE"), documentPath(id));
    return net::logFailure(std::move(prefix), std::move(task));
}

QCoro::Task<> DocumentRepository::reprocessDocument(QString id) const
{
    QString prefix
        = QStringLiteral("[DocumentRepository] Failed to reprocess document ") + id + QStringLiteral(": ");
    QCoro::Task<> task
        = doSend(_client, QByteArrayLiteral("POST"), documentPath(id, QStringLiteral("/reprocess")));
    return net::logFailure(std::move(prefix), std::move(task));
}
