#include "data/insights/content_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "platform/data_cache.h"

#include <algorithm>
#include <exception>

namespace {

std::optional<bool> lastHint;

std::optional<QString> tableWord(const QString& word)
{
    static const QHash<QString, QString> table {
        { QStringLiteral("tweet"), QStringLiteral("twitter") },
        { QStringLiteral("twitter"), QStringLiteral("twitter") },
        { QStringLiteral("youtube"), QStringLiteral("youtube") },
        { QStringLiteral("instagram"), QStringLiteral("instagram") },
        { QStringLiteral("reddit"), QStringLiteral("reddit") },
        { QStringLiteral("post"), QStringLiteral("facebook") },
        { QStringLiteral("facebook"), QStringLiteral("facebook") },
        { QStringLiteral("news"), QStringLiteral("newspaper") },
    };
    const auto it = table.constFind(word.toLower());
    return it == table.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<bool> hintOf(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json* hint = json::find(body, "hasNextPage");
    if (!hint) {
        if (const Json* data = json::find(body, "data"); data && data->is_object())
            hint = json::find(*data, "hasNextPage");
    }
    return hint && hint->is_boolean() ? std::optional<bool>(hint->get<bool>()) : std::nullopt;
}

const Json* itemsOf(const Json& body)
{
    if (body.is_array()) {
        debugPrint(QStringLiteral("[ContentService] Using direct list response"));
        return &body;
    }
    for (const char* key : { "items", "data", "content" }) {
        const Json* list = json::find(body, key);
        if (list && list->is_array()) {
            debugPrint(QStringLiteral("[ContentService] Using %1 field with %2 items")
                           .arg(QLatin1String(key))
                           .arg(list->size()));
            return list;
        }
    }
    return nullptr;
}

// The network half of a page fetch: the records' JSON, as the cache keeps it.
QCoro::Task<Json> fetchPage(DioClient* client, QString pathWord, QString contentType, QStringList types,
    int page, std::optional<QString> date)
{
    RequestOptions options;
    options.literalQueryCommas = true;
    options.query.append({ QStringLiteral("page"), QString::number(page) });
    options.query.append({ QStringLiteral("limit"), QString::number(ContentService::pageSize) });
    if (!types.isEmpty())
        options.query.append({ QStringLiteral("types"), types.join(QLatin1Char(',')) });
    if (date && !date->isEmpty())
        options.query.append({ QStringLiteral("date"), *date });
    DioClient& http = *client;
    const HttpResponse response
        = co_await http.get(QStringLiteral("/content/") + pathWord, std::move(options));
    const Json& body = response.body();
    lastHint = hintOf(body);
    debugPrint(QStringLiteral("[ContentService] Processing response for %1 content").arg(contentType));
    if (body.is_object()) {
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        debugPrint(QStringLiteral("[ContentService] Response is a Map with keys: ")
            + keys.join(QStringLiteral(", ")));
    } else if (body.is_array()) {
        debugPrint(QStringLiteral("[ContentService] Response is a List with %1 items").arg(body.size()));
    }
    const Json* items = itemsOf(body);
    debugPrint(QStringLiteral("[ContentService] Final items count: %1").arg(items ? items->size() : 0));
    Json records = Json::array();
    if (items) {
        for (const Json& item : *items) {
            Json copy = json::requireObject(item, "items");
            copy["platform"] = json::toStd(ContentService::platformWordFor(copy, contentType));
            records.push_back(SocialUpdate::fromJson(copy).toJson());
        }
    }
    co_return records;
}

} // namespace

UpdateNotFoundException::UpdateNotFoundException()
    : std::runtime_error("UpdateNotFoundException")
{ }

std::optional<bool> ContentService::lastHasNextPage()
{
    return lastHint;
}

QString ContentService::cacheKey(const QString& selection, int page, const std::optional<QString>& date)
{
    QString key = QStringLiteral("content_%1_%2_%3").arg(selection).arg(page).arg(pageSize);
    if (date && !date->isEmpty())
        key += QLatin1Char('_') + *date;
    return key;
}

QString ContentService::platformWordFor(const Json& item, const QString& requestedType)
{
    if (const std::optional<QString> own = json::printedAt(item, "platform"); own && !own->isEmpty())
        return *own;
    if (const std::optional<QString> type = json::printedAt(item, "contentType")) {
        if (const std::optional<QString> word = tableWord(*type))
            return *word;
    }
    return tableWord(requestedType).value_or(QStringLiteral("updates"));
}

QCoro::Task<std::optional<QList<SocialUpdate>>> ContentService::fetchContent(DioClient* client,
    QString contentType, QStringList types, int page, std::optional<QString> date, bool forceRefresh)
{
    try {
        QStringList kept;
        for (const QString& t : std::as_const(types)) {
            if (!t.trimmed().isEmpty())
                kept.append(t);
        }
        std::sort(kept.begin(), kept.end());
        const QString pathWord = kept.isEmpty() ? contentType : QStringLiteral("all");
        const QString selection = kept.isEmpty() ? contentType : kept.join(QLatin1Char('+'));
        DataCache::Fetch fetch = [=] { return fetchPage(client, pathWord, contentType, kept, page, date); };
        const QString key = cacheKey(selection, page, date);
        const Json stored = co_await DataCache::getOrFetch(cacheSeconds, std::move(fetch), key, forceRefresh);
        QList<SocialUpdate> records;
        for (const Json& item : stored)
            records.append(SocialUpdate::fromJson(json::requireObject(item, "content")));
        co_return records;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ContentService] Failed to fetch %1 content: %2")
                       .arg(contentType, QString::fromUtf8(e.what())));
    }
    co_return std::nullopt;
}

QCoro::Task<SocialUpdate> ContentService::fetchUpdateById(QString id, DioClient* client)
{
    DioClient& http = *client;
    std::optional<HttpResponse> response;
    try {
        response = co_await http.get(QStringLiteral("/content/item/") + url_utils::pathSegment(id));
    } catch (const HttpError& e) {
        if (e.status() == 404)
            throw UpdateNotFoundException();
        debugPrint(QStringLiteral("[ContentService] fetchUpdateById(%1) failed: %2")
                       .arg(id, QString::fromUtf8(e.what())));
        throw;
    }
    const Json* data = json::find(response->body(), "data");
    if (!data || !data->is_object())
        throw UpdateNotFoundException();
    co_return SocialUpdate::fromJson(*data);
}

SocialUpdateRepository::SocialUpdateRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<SocialUpdate> SocialUpdateRepository::fetchById(QString id)
{
    co_return co_await ContentService::fetchUpdateById(std::move(id), _client);
}
