#include "data/planning/memory_api.h"

#include "data/planning/planning_json.h"
#include "net/http_error.h"
#include "platform/preferences_store.h"

namespace {

std::optional<QDateTime> memoryDate(const Json& object, const char* key)
{
    return json::Reader(object).lenientDateTime(key);
}

std::optional<QStringList> memoryTexts(const Json& object, const char* key)
{
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return std::nullopt;
    return planning_json::textMembers(list);
}

// The "data" object of a reply, or HttpError with the call's messages.
const Json& memoryData(const HttpResponse& response, const char* notObject, const char* noData)
{
    const Json& body = response.body();
    if (!body.is_object())
        throw HttpError(HttpErrorKind::badResponse, response.method(), response.path(), response.url(),
            QString::fromLatin1(notObject), response);
    const Json* data = envelope::dataObject(body);
    if (!data)
        throw HttpError(HttpErrorKind::badResponse, response.method(), response.path(), response.url(),
            QString::fromLatin1(noData), response);
    return *data;
}

} // namespace

const QString MemoryApi::lastLeaderIdKey = QStringLiteral("lastLeaderId");

MemoryNote MemoryNote::fromJson(const Json& json)
{
    const json::Reader r(json);
    MemoryNote n;
    n.id = r.string("id");
    const QString title = r.string("title").trimmed();
    if (!title.isEmpty())
        n.title = title;
    n.content = r.string("content");
    n.updatedAt = memoryDate(json, "updatedAt").value_or(QDateTime::currentDateTime());
    n.hasHistory = planning_json::isTrue(json, "hasHistory");
    n.validFrom = memoryDate(json, "validFrom");
    n.tags = memoryTexts(json, "tags");
    n.playbookTags = memoryTexts(json, "playbookTags");
    n.source = r.optString("source");
    n.subjectId = r.optString("subjectId");
    return n;
}

MemorySection MemorySection::fromJson(const Json& json)
{
    MemorySection s;
    for (const Json& item : planning_json::objectsIn(json::find(json, "items")))
        s.items.append(MemoryNote::fromJson(item));
    const Json* total = json::find(json, "total");
    s.total = total && total->is_number() ? *planning_json::truncated(json, "total") : s.items.size();
    return s;
}

MemoryInventory MemoryInventory::fromJson(const Json& data)
{
    const auto section = [&data](const char* key) {
        const Json* value = json::find(data, key);
        return MemorySection::fromJson(value ? json::asObject(*value) : json::emptyObject());
    };
    return MemoryInventory { section("playbook"), section("dailyBriefs"), section("topicBriefs"),
        section("pendingReview") };
}

bool MemoryInventory::isEmpty() const
{
    return playbook.items.isEmpty() && dailyBriefs.items.isEmpty() && topicBriefs.items.isEmpty()
        && pendingReview.items.isEmpty();
}

MemoryHistoryEntry MemoryHistoryEntry::fromJson(const Json& json)
{
    const json::Reader r(json);
    MemoryHistoryEntry e;
    e.id = r.optString("id");
    e.title = r.string("title").trimmed();
    e.content = r.string("content");
    e.validFrom = memoryDate(json, "validFrom");
    e.validUntil = memoryDate(json, "validUntil");
    e.supersededById = r.optString("supersededById");
    e.current = planning_json::isTrue(json, "current");
    return e;
}

MemoryApi::MemoryApi(DioClient* client, MemoryUserIdSource userId)
    : PlanningClient(client, "MemoryApi")
    , _userId(std::move(userId))
{ }

QString MemoryApi::historyUserId() const
{
    QString id = _userId ? _userId().value_or(QString()) : QString();
    const std::optional<QString> leader = PreferencesStore::instance().getString(lastLeaderIdKey);
    if (leader && !leader->isEmpty())
        id = *leader;
    return id;
}

QCoro::Task<MemoryInventory> MemoryApi::getInventory(std::optional<QString> search) const
{
    RestQuery query;
    if (search && !search->trimmed().isEmpty())
        query.add(QStringLiteral("search"), search->trimmed());
    const HttpResponse response = co_await get(QStringLiteral("/notes/memory"), query);
    co_return MemoryInventory::fromJson(memoryData(
        response, "Unexpected memory inventory response shape", "Memory inventory missing data field"));
}

QCoro::Task<QList<MemoryHistoryEntry>> MemoryApi::getHistory(QString itemId) const
{
    const HttpResponse response = co_await post(QStringLiteral("/memory/recall"),
        planning_json::fields(
            "userId", Json(json::toStd(historyUserId())), "historyFor", Json(json::toStd(itemId))));
    const Json& data = memoryData(
        response, "Unexpected memory history response shape", "Memory history missing data field");
    const Json* chain = json::find(data, "chain");
    if (!chain || !chain->is_array())
        throw HttpError(HttpErrorKind::badResponse, response.method(), response.path(), response.url(),
            QStringLiteral("Memory history missing chain field"), response);
    QList<MemoryHistoryEntry> entries;
    for (const Json& item : planning_json::objectsIn(chain))
        entries.append(MemoryHistoryEntry::fromJson(item));
    co_return entries;
}

QCoro::Task<Json> MemoryApi::getActivityReport(
    QString window, std::optional<QString> module, std::optional<QString> subjectId) const
{
    RestQuery query;
    query.add(QStringLiteral("window"), window);
    query.addIfNotEmpty(QStringLiteral("subjectId"), subjectId)
        .addIfNotEmpty(QStringLiteral("module"), module);
    const HttpResponse response = co_await get(QStringLiteral("/memory/activity-report"), query);
    co_return memoryData(
        response, "Unexpected activity-report response shape", "Activity report missing data field");
}

QCoro::Task<> MemoryApi::updatePlaybook(QString noteId, QString content, QString title) const
{
    co_await put(RestPath(QStringLiteral("/notes")).id(noteId),
        planning_json::fields("title", Json(json::toStd(title)), "content", Json(json::toStd(content))));
}

QCoro::Task<> MemoryApi::deleteNote(QString noteId) const
{
    co_await del(RestPath(QStringLiteral("/notes")).id(noteId));
}
