#include "data/artifacts/saga_review_data.h"

#include "base/url_utils.h"
#include "net/dio_client.h"

#include <cmath>

namespace {

// Any number, truncated toward zero; a missing or null value gives `fallback`.
qint64 sagaInteger(const json::Reader& reader, const char* key, qint64 fallback)
{
    const std::optional<double> value = reader.optNumber(key);
    if (!value || !std::isfinite(*value))
        return fallback;
    return qint64(std::trunc(*value));
}

std::optional<qint64> sagaOptInteger(const json::Reader& reader, const char* key)
{
    const std::optional<double> value = reader.optNumber(key);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return qint64(std::trunc(*value));
}

// A nested object; one of another kind counts as absent.
const Json* sagaObject(const Json& json, const char* key)
{
    const Json* value = json::find(json, key);
    return value && value->is_object() ? value : nullptr;
}

const Json* sagaArray(const Json& json, const char* key)
{
    const Json* value = json::find(json, key);
    return value && value->is_array() ? value : nullptr;
}

template<typename T> QList<T> sagaList(const Json& json, const char* key)
{
    QList<T> items;
    if (const Json* array = sagaArray(json, key)) {
        for (const Json& element : *array) {
            if (!element.is_object())
                continue;
            if (auto item = T::fromJson(element))
                items << std::move(*item);
        }
    }
    return items;
}

QString sagaPath(const QString& sagaId, const QString& tail)
{
    return QStringLiteral("/broadcast/saga/") + url_utils::pathSegment(sagaId) + tail;
}

// Rows of `page` appended to `into`: a section of a channel and mode already
// there takes the rows, any other is added after the others.
void mergeSections(QList<SagaReviewSection>& into, const QList<SagaReviewSection>& page)
{
    for (const SagaReviewSection& section : page) {
        auto same = std::find_if(into.begin(), into.end(), [&](const SagaReviewSection& s) {
            return s.channel == section.channel && s.mode == section.mode;
        });
        if (same == into.end())
            into << section;
        else
            same->rows << section.rows;
    }
}

} // namespace

SagaReviewCounts SagaReviewCounts::fromJson(const Json& json)
{
    SagaReviewCounts counts;
    if (!json.is_object())
        return counts;
    const json::Reader r(json);
    counts.flagged = sagaInteger(r, "flagged", 0);
    counts.released = sagaInteger(r, "released", 0);
    counts.completed = sagaInteger(r, "completed", 0);
    counts.failed = sagaInteger(r, "failed", 0);
    return counts;
}

bool SagaReviewSaga::isTerminal() const
{
    return status == QLatin1String("COMPLETED") || status == QLatin1String("ABANDONED");
}

std::optional<SagaReviewSaga> SagaReviewSaga::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<QString> id = r.optString("id");
    const std::optional<QString> status = r.optString("status");
    if (!id || !status)
        return std::nullopt;
    SagaReviewSaga saga;
    saga.id = *id;
    saga.status = *status;
    saga.totalPosts = sagaInteger(r, "totalPosts", 0);
    saga.releasedCount = sagaInteger(r, "releasedCount", 0);
    const Json* review = r.raw("reviewRequired");
    saga.reviewRequired = review && review->is_boolean() && review->get<bool>();
    saga.canaryCount = sagaOptInteger(r, "canaryCount");
    if (const Json* counts = sagaObject(json, "counts"))
        saga.counts = SagaReviewCounts::fromJson(*counts);
    return saga;
}

SagaReviewPage SagaReviewPage::fromJson(const Json& json)
{
    SagaReviewPage page;
    if (!json.is_object())
        return page;
    const json::Reader r(json);
    page.offset = sagaInteger(r, "offset", 0);
    page.limit = sagaInteger(r, "limit", 100);
    page.total = sagaInteger(r, "total", 0);
    return page;
}

SagaReviewHeader SagaReviewHeader::fromJson(const Json& json)
{
    SagaReviewHeader header;
    if (!json.is_object())
        return header;
    header.script = json::Reader(json).optString("script");
    if (const Json* flow = sagaObject(json, "flow"))
        header.flow = *flow;
    if (const Json* brief = sagaObject(json, "brief"))
        header.brief = *brief;
    return header;
}

SagaReviewTarget SagaReviewTarget::fromJson(const Json& json)
{
    SagaReviewTarget target;
    if (!json.is_object())
        return target;
    const json::Reader r(json);
    target.name = r.string("name", QStringLiteral("Unnamed"));
    target.handle = r.optString("handle");
    target.phone = r.optString("phone");
    return target;
}

std::optional<SagaReviewMediaItem> SagaReviewMediaItem::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<QString> type = r.optString("type");
    if (!type)
        return std::nullopt;
    return SagaReviewMediaItem { *type, r.optString("url"), r.optString("thumbnailUrl"),
        r.optString("name") };
}

std::optional<SagaReviewFlag> SagaReviewFlag::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<QString> code = r.optString("code");
    const std::optional<QString> message = r.optString("message");
    if (!code || !message)
        return std::nullopt;
    return SagaReviewFlag { *code, *message };
}

bool SagaReviewRow::isReady() const
{
    return status == QLatin1String("PENDING") && !isFlagged();
}

QString SagaReviewRow::contentText() const
{
    return json::printedAt(content, "text").value_or(QString());
}

std::optional<SagaReviewRow> SagaReviewRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<QString> postId = r.optString("postId");
    if (!postId)
        return std::nullopt;
    SagaReviewRow row;
    row.postId = *postId;
    if (const Json* target = sagaObject(json, "target"))
        row.target = SagaReviewTarget::fromJson(*target);
    if (const Json* variables = sagaObject(json, "variables"))
        row.variables = *variables;
    if (const Json* content = sagaObject(json, "content"))
        row.content = *content;
    row.media = sagaList<SagaReviewMediaItem>(json, "media");
    row.flags = sagaList<SagaReviewFlag>(json, "flags");
    row.status = r.string("status", QStringLiteral("PENDING"));
    if (const Json* result = sagaObject(json, "result"))
        row.result = *result;
    // Read so that a wrongly typed value is refused like any other; not used.
    (void)sagaOptInteger(r, "itemIndex");
    if (const Json* routing = r.raw("routing"); routing && routing->is_object()) {
        const json::Reader route(*routing);
        (void)route.optString("route");
        (void)route.optString("reason");
    } else {
        (void)r.optString("routing");
    }
    return row;
}

int SagaReviewSection::flaggedCount() const
{
    return int(
        std::count_if(rows.begin(), rows.end(), [](const SagaReviewRow& row) { return row.isFlagged(); }));
}

std::optional<SagaReviewSection> SagaReviewSection::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<QString> channel = r.optString("channel");
    const std::optional<QString> mode = r.optString("mode");
    if (!channel || !mode)
        return std::nullopt;
    SagaReviewSection section;
    section.channel = *channel;
    section.mode = *mode;
    if (const Json* header = sagaObject(json, "header"))
        section.header = SagaReviewHeader::fromJson(*header);
    section.rows = sagaList<SagaReviewRow>(json, "rows");
    return section;
}

int SagaReviewResponse::rowCount() const
{
    int n = 0;
    for (const SagaReviewSection& section : sections)
        n += int(section.rows.size());
    return n;
}

std::optional<SagaReviewResponse> SagaReviewResponse::fromJson(const Json& json)
{
    const Json* sagaJson = sagaObject(json, "saga");
    if (!sagaJson)
        return std::nullopt;
    std::optional<SagaReviewSaga> saga = SagaReviewSaga::fromJson(*sagaJson);
    if (!saga)
        return std::nullopt;
    SagaReviewResponse response;
    response.saga = std::move(*saga);
    response.sections = sagaList<SagaReviewSection>(json, "sections");
    if (const Json* page = sagaObject(json, "page"))
        response.page = SagaReviewPage::fromJson(*page);
    return response;
}

HttpSagaReviewDataSource::HttpSagaReviewDataSource(DioClient* client)
    : _client(client)
{ }

DioClient& HttpSagaReviewDataSource::http() const
{
    return *_client;
}

QCoro::Task<SagaReviewResponse> HttpSagaReviewDataSource::fetchReview(QString sagaId, int limit, int offset)
{
    RequestOptions options = RequestOptions::quiet();
    options.query = { { QStringLiteral("offset"), QString::number(offset) },
        { QStringLiteral("limit"), QString::number(limit) } };
    const HttpResponse response = co_await http().get(sagaPath(sagaId, QStringLiteral("/review")), options);
    const Json& body = json::requireObject(response.json(), "saga review");
    const Json* status = json::find(body, "status");
    const Json* data = sagaObject(body, "data");
    if (status && status->is_string() && status->get<std::string>() == "success" && data) {
        if (std::optional<SagaReviewResponse> page = SagaReviewResponse::fromJson(*data))
            co_return std::move(*page);
        throw SagaReviewFormatError(QStringLiteral("Malformed saga review response for ") + sagaId);
    }
    throw SagaReviewFormatError(QStringLiteral("Malformed saga review response for ") + sagaId
        + QStringLiteral(": ") + json::printed(body));
}

Json HttpSagaReviewDataSource::releaseBody(
    const QString& scope, const QStringList& postIds, std::optional<int> canaryCount)
{
    Json body = Json::object();
    body["scope"] = json::toStd(scope);
    if (!postIds.isEmpty()) {
        Json ids = Json::array();
        for (const QString& id : postIds)
            ids.push_back(json::toStd(id));
        body["postIds"] = std::move(ids);
    }
    if (canaryCount)
        body["canaryCount"] = *canaryCount;
    return body;
}

Json HttpSagaReviewDataSource::patchBody(
    std::optional<bool> skip, const std::optional<QMap<QString, QString>>& variables)
{
    Json body = Json::object();
    if (variables) {
        Json fields = Json::object();
        for (auto it = variables->cbegin(); it != variables->cend(); ++it)
            fields[json::toStd(it.key())] = json::toStd(it.value());
        body["fields"] = std::move(fields);
    }
    if (skip)
        body["skip"] = *skip;
    return body;
}

QCoro::Task<> HttpSagaReviewDataSource::release(
    QString sagaId, QString scope, QStringList postIds, std::optional<int> canaryCount)
{
    co_await http().post(sagaPath(sagaId, QStringLiteral("/release")),
        releaseBody(scope, postIds, canaryCount), RequestOptions::quiet());
}

QCoro::Task<> HttpSagaReviewDataSource::cancel(QString sagaId)
{
    co_await http().post(sagaPath(sagaId, QStringLiteral("/cancel")), RequestBody(), RequestOptions::quiet());
}

QCoro::Task<> HttpSagaReviewDataSource::regenerate(QString sagaId, QString guidance, QStringList postIds)
{
    Json ids = Json::array();
    for (const QString& id : postIds)
        ids.push_back(json::toStd(id));
    Json body { { "postIds", std::move(ids) }, { "guidance", json::toStd(guidance) } };
    co_await http().post(
        sagaPath(sagaId, QStringLiteral("/regenerate")), std::move(body), RequestOptions::quiet());
}

QCoro::Task<> HttpSagaReviewDataSource::patchPost(
    QString sagaId, QString postId, std::optional<bool> skip, std::optional<QMap<QString, QString>> variables)
{
    co_await http().patch(sagaPath(sagaId, QStringLiteral("/posts/") + url_utils::pathSegment(postId)),
        patchBody(skip, variables), RequestOptions::quiet());
}

SagaReviewApi::SagaReviewApi(std::shared_ptr<SagaReviewDataSource> source)
    : _source(std::move(source))
{ }

QCoro::Task<SagaReviewResponse> SagaReviewApi::fetchReview(QString sagaId)
{
    SagaReviewResponse merged = co_await _source->fetchReview(sagaId, pageSize, 0);
    // Later pages while the server says there are more items and each page
    // brought some; the saga summary of the first page stands.
    int shown = merged.rowCount();
    qint64 offset = pageSize;
    while (shown < maxRows && merged.page.total > offset) {
        const SagaReviewResponse next = co_await _source->fetchReview(sagaId, pageSize, int(offset));
        const int added = next.rowCount();
        if (added == 0)
            break;
        mergeSections(merged.sections, next.sections);
        shown += added;
        offset += pageSize;
    }
    const qint64 total = std::max(merged.page.total, merged.saga.totalPosts);
    merged.notShownCount = std::max<qint64>(0, total - shown);
    co_return merged;
}

QCoro::Task<> SagaReviewApi::release(
    QString sagaId, QString scope, QStringList postIds, std::optional<int> canaryCount)
{
    co_await _source->release(std::move(sagaId), std::move(scope), std::move(postIds), canaryCount);
}

QCoro::Task<> SagaReviewApi::cancel(QString sagaId)
{
    co_await _source->cancel(std::move(sagaId));
}

QCoro::Task<> SagaReviewApi::regenerate(QString sagaId, QString guidance, QStringList postIds)
{
    co_await _source->regenerate(std::move(sagaId), std::move(guidance), std::move(postIds));
}

QCoro::Task<> SagaReviewApi::patchPost(
    QString sagaId, QString postId, std::optional<bool> skip, std::optional<QMap<QString, QString>> variables)
{
    co_await _source->patchPost(std::move(sagaId), std::move(postId), skip, std::move(variables));
}
