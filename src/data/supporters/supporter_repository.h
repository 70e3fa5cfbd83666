#pragma once

#include "base/json.h"
#include "data/supporters/supporter_records.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// The supporter endpoints of the general API host. Every reply is an
// envelope {"status": "success", "data": ...}: a reply without a body or
// with another "status" gives the call's empty result (none, false, an
// empty list or page) and logs nothing. A failed request, a body that is
// not an object and a "data" of the wrong kind are logged with the call's
// failure line and rethrown as they came. Ids and slugs travel as one
// encoded path segment. Holds no state; nothing is cached.
class SupporterRepository {
public:
    explicit SupporterRepository(DioClient* client);

    // GET /supporters with "page", "limit", "supportLevel" (when given) and
    // "tags" joined by "," (when given and not empty).
    QCoro::Task<PaginatedResponse<EnrichedSupporter>> getSupporters(PaginationParams params = {},
        std::optional<SupportLevel> level = std::nullopt,
        std::optional<QStringList> tags = std::nullopt) const;
    // GET /supporters/tags: "data"."tags".
    QCoro::Task<QStringList> getAllTags() const;
    // GET /supporters/card: none when the user has no card.
    QCoro::Task<std::optional<supporters::TarvenixCard>> getTarvenixCard() const;
    // POST /supporters/generate-card (no body): the new card, replacing any.
    QCoro::Task<std::optional<supporters::TarvenixCard>> generateTarvenixCard() const;
    // GET /supporters/card/{id}.
    QCoro::Task<std::optional<supporters::TarvenixCard>> getTarvenixCardById(QString cardId) const;
    // GET /supporters/by-slug/{slug}.
    QCoro::Task<std::optional<supporters::TarvenixCard>> getTarvenixCardBySlug(QString slug) const;
    // GET /supporters/my-leaders: "data" when a list, else "data"."leaders"
    // when a list; the objects of it, raw.
    QCoro::Task<QList<Json>> getMyLeaders() const;
    // POST /supporters/confirm with the request's body.
    QCoro::Task<std::optional<SupporterRelationship>> confirmSupport(ConfirmSupportRequest request) const;
    // PUT /supporters/{id}/relationship with `changes` as given.
    QCoro::Task<std::optional<SupporterRelationship>> updateSupporterRelationship(
        QString id, Json changes) const;
    // DELETE /supporters/{id}/relationship.
    QCoro::Task<std::optional<SupporterRelationship>> withdrawSupport(QString id) const;
    // PUT /supporters/{id}/status with {"status": "TERMINATED"}: "data" as an
    // object (none when null).
    QCoro::Task<std::optional<Json>> updateSupporterStatus(QString id) const;
    // POST /supporters/tags/add, /remove with {"supporterIds", "tags"}.
    QCoro::Task<bool> addTags(QStringList supporterIds, QStringList tags) const;
    QCoro::Task<bool> removeTags(QStringList supporterIds, QStringList tags) const;

private:
    DioClient* _client;
};
