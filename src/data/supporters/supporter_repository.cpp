#include "data/supporters/supporter_repository.h"

#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

const QString kSupporters = QStringLiteral("/supporters");

QString idPath(const QString& id, const QString& tail)
{
    return kSupporters + QLatin1Char('/') + url_utils::pathSegment(id) + tail;
}

// The reply's "data" when the body says "success"; none for a missing body
// or another status. A present body that is not an object throws.
std::optional<Json> successData(const HttpResponse& response)
{
    const Json& body = response.body();
    if (body.is_null() || body.is_discarded())
        return std::nullopt;
    const json::Reader r(json::requireObject(body, "reply"));
    if (r.string("status") != QLatin1String("success"))
        return std::nullopt;
    const Json* data = json::find(body, "data");
    return data ? *data : Json();
}

std::optional<supporters::TarvenixCard> cardOf(const HttpResponse& response)
{
    const std::optional<Json> data = successData(response);
    if (!data)
        return std::nullopt;
    return supporters::TarvenixCard::fromJson(*data);
}

std::optional<SupporterRelationship> relationOf(const HttpResponse& response)
{
    const std::optional<Json> data = successData(response);
    if (!data)
        return std::nullopt;
    return SupporterRelationship::fromJson(*data);
}

Json textArray(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(json::toStd(text));
    return list;
}

QCoro::Task<PaginatedResponse<EnrichedSupporter>> requestSupporters(DioClient* client,
    PaginationParams params, std::optional<SupportLevel> level, std::optional<QStringList> tags)
{
    RequestOptions options;
    options.query = params.toQueryParams();
    if (level)
        options.query.append({ QStringLiteral("supportLevel"), toWire(*level) });
    if (tags && !tags->isEmpty()) {
        options.query.append({ QStringLiteral("tags"), tags->join(QLatin1Char(',')) });
        options.literalQueryCommas = true;
    }
    const HttpResponse response = co_await client->get(kSupporters, options);
    const std::function<EnrichedSupporter(const Json&)> read
        = [](const Json& item) { return EnrichedSupporter::fromJson(item); };
    if (!successData(response))
        co_return PaginatedResponse<EnrichedSupporter>::empty(params);
    co_return PaginatedResponse<EnrichedSupporter>::fromJson(
        PaginatedResponse<EnrichedSupporter>::extractData(response.body()), read);
}

QCoro::Task<QStringList> requestTags(DioClient* client)
{
    const HttpResponse response = co_await client->get(kSupporters + QStringLiteral("/tags"));
    const std::optional<Json> data = successData(response);
    if (!data || !data->is_object())
        co_return QStringList();
    co_return json::Reader(*data).stringList("tags");
}

QCoro::Task<std::optional<supporters::TarvenixCard>> getCard(DioClient* client, QString path)
{
    const HttpResponse response = co_await client->get(path);
    co_return cardOf(response);
}

QCoro::Task<std::optional<supporters::TarvenixCard>> postCard(DioClient* client, QString path)
{
    const HttpResponse response = co_await client->post(path);
    co_return cardOf(response);
}

QCoro::Task<QList<Json>> requestLeaders(DioClient* client)
{
    const HttpResponse response = co_await client->get(kSupporters + QStringLiteral("/my-leaders"));
    const std::optional<Json> data = successData(response);
    QList<Json> leaders;
    if (!data)
        co_return leaders;
    const Json* list = nullptr;
    if (data->is_array())
        list = &*data;
    else if (data->is_object()) {
        const Json* inner = json::find(*data, "leaders");
        if (inner && inner->is_array())
            list = inner;
    }
    if (!list)
        co_return leaders;
    for (const Json& item : *list) {
        if (item.is_object())
            leaders.append(item);
    }
    co_return leaders;
}

QCoro::Task<std::optional<SupporterRelationship>> sendRelation(
    DioClient* client, QByteArray method, QString path, Json body)
{
    HttpResponse response;
    if (method == "POST")
        response = co_await client->post(path, body);
    else if (method == "PUT")
        response = co_await client->put(path, body);
    else
        response = co_await client->del(path);
    co_return relationOf(response);
}

QCoro::Task<std::optional<Json>> putStatus(DioClient* client, QString path)
{
    const Json body { { "status", "TERMINATED" } };
    const HttpResponse response = co_await client->put(path, body);
    const std::optional<Json> data = successData(response);
    if (!data || data->is_null())
        co_return std::nullopt;
    co_return json::requireObject(*data, "data");
}

QCoro::Task<bool> postTags(DioClient* client, QString path, Json body)
{
    const HttpResponse response = co_await client->post(path, body);
    co_return successData(response).has_value();
}

} // namespace

SupporterRepository::SupporterRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<PaginatedResponse<EnrichedSupporter>> SupporterRepository::getSupporters(
    PaginationParams params, std::optional<SupportLevel> level, std::optional<QStringList> tags) const
{
    QCoro::Task<PaginatedResponse<EnrichedSupporter>> request
        = requestSupporters(_client, params, level, tags);
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to get supporters: "), std::move(request));
}

QCoro::Task<QStringList> SupporterRepository::getAllTags() const
{
    QCoro::Task<QStringList> request = requestTags(_client);
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to get all tags: "), std::move(request));
}

QCoro::Task<std::optional<supporters::TarvenixCard>> SupporterRepository::getTarvenixCard() const
{
    QCoro::Task<std::optional<supporters::TarvenixCard>> request
        = getCard(_client, kSupporters + QStringLiteral("/card"));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to get Tarvenix Card: "), std::move(request));
}

QCoro::Task<std::optional<supporters::TarvenixCard>> SupporterRepository::generateTarvenixCard() const
{
    QCoro::Task<std::optional<supporters::TarvenixCard>> request
        = postCard(_client, kSupporters + QStringLiteral("/generate-card"));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to generate Tarvenix Card: "), std::move(request));
}

QCoro::Task<std::optional<supporters::TarvenixCard>> SupporterRepository::getTarvenixCardById(
    QString cardId) const
{
    QCoro::Task<std::optional<supporters::TarvenixCard>> request
        = getCard(_client, kSupporters + QStringLiteral("/card/") + url_utils::pathSegment(cardId));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to get Tarvenix Card by ID: "), std::move(request));
}

QCoro::Task<std::optional<supporters::TarvenixCard>> SupporterRepository::getTarvenixCardBySlug(
    QString slug) const
{
    QCoro::Task<std::optional<supporters::TarvenixCard>> request
        = getCard(_client, kSupporters + QStringLiteral("/by-slug/") + url_utils::pathSegment(slug));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to get Tarvenix Card by slug: "), std::move(request));
}

QCoro::Task<QList<Json>> SupporterRepository::getMyLeaders() const
{
    QCoro::Task<QList<Json>> request = requestLeaders(_client);
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to get my leaders: "), std::move(request));
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::confirmSupport(
    ConfirmSupportRequest request) const
{
    QCoro::Task<std::optional<SupporterRelationship>> call
        = sendRelation(_client, "POST", kSupporters + QStringLiteral("/confirm"), request.toJson());
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to confirm support: "), std::move(call));
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::updateSupporterRelationship(
    QString id, Json changes) const
{
    QCoro::Task<std::optional<SupporterRelationship>> call
        = sendRelation(_client, "PUT", idPath(id, QStringLiteral("/relationship")), std::move(changes));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to update supporter relationship: "), std::move(call));
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::withdrawSupport(QString id) const
{
    QCoro::Task<std::optional<SupporterRelationship>> call
        = sendRelation(_client, "DELETE", idPath(id, QStringLiteral("/relationship")), Json());
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to withdraw support: "), std::move(call));
}

QCoro::Task<std::optional<Json>> SupporterRepository::updateSupporterStatus(QString id) const
{
    QCoro::Task<std::optional<Json>> call = putStatus(_client, idPath(id, QStringLiteral("/status")));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to update supporter status: "), std::move(call));
}

QCoro::Task<bool> SupporterRepository::addTags(QStringList supporterIds, QStringList tags) const
{
    Json body { { "supporterIds", textArray(supporterIds) }, { "tags", textArray(tags) } };
    QCoro::Task<bool> call = postTags(_client, kSupporters + QStringLiteral("/tags/add"), std::move(body));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to add tags: "), std::move(call));
}

QCoro::Task<bool> SupporterRepository::removeTags(QStringList supporterIds, QStringList tags) const
{
    Json body { { "supporterIds", textArray(supporterIds) }, { "tags", textArray(tags) } };
    QCoro::Task<bool> call = postTags(_client, kSupporters + QStringLiteral("/tags/remove"), std::move(body));
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterRepository] Failed to remove tags: "), std::move(call));
}
