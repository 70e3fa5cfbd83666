#pragma once

#include "data/insights/digest.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class DioClient;

// The digests REST calls. No call fails towards the caller: a failure
// writes one "[DigestRepository] ..." debug line and gives no digest, no
// narration or an empty last page.
class DigestRepository {
public:
    static constexpr int pageSize = 20;
    static constexpr std::chrono::seconds audioTimeout { 30 };

    explicit DigestRepository(DioClient* client, std::function<QDateTime()> now = {});

    // GET "/digest/history?page=&limit=20". A failure gives an empty page
    // numbered `page` of 0 pages, so no further page is asked for.
    QCoro::Task<DigestListResponse> getDigests(int page) const;
    // GET "/digest/{id}": the body's "data", else the body. A reply whose
    // "success" is false, or a digest whose id reads empty, gives none.
    QCoro::Task<std::optional<Digest>> getDigest(QString id) const;
    // GET "/digest/latest": "data" when "success" is true.
    QCoro::Task<std::optional<Digest>> getLatestDigest() const;
    // POST "/digest/{id}/audio", waiting at most 30 s for the answer: its
    // "data" object when "success" is true (or "status" is "success"). An
    // empty id sends nothing.
    QCoro::Task<std::optional<Json>> generateAudio(QString id) const;

    static QString digestPath(const QString& id);
    static QString audioPath(const QString& id);

private:
    QDateTime now() const;

    DioClient* _client;
    std::function<QDateTime()> _now;
};
