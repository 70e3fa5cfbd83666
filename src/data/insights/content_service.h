#pragma once

#include "data/insights/social_update.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>
#include <stdexcept>

class DioClient;

// A content item that does not exist (a 404, or a reply without a "data"
// object).
class UpdateNotFoundException : public std::runtime_error {
public:
    UpdateNotFoundException();
};

// The watched content items: pages of a type (or of several types) for an
// optional day through the shared JSON cache (300 s), and single items.
class ContentService {
public:
    static constexpr int pageSize = 30;
    static constexpr qint64 cacheSeconds = 300;

    // One page, or nothing when anything failed (logged). `types` that are
    // not blank ask for several types at once ("/content/all").
    static QCoro::Task<std::optional<QList<SocialUpdate>>> fetchContent(DioClient* client,
        QString contentType, QStringList types, int page, std::optional<QString> date = std::nullopt,
        bool forceRefresh = false);
    // Throws UpdateNotFoundException, or the client's error for other failures.
    static QCoro::Task<SocialUpdate> fetchUpdateById(QString id, DioClient* client);

    // The next-page hint of the last page read from the network (true,
    // false or unknown), for the updates feed.
    static std::optional<bool> lastHasNextPage();

    // "content_<selection>_<page>_30[_<date>]"
    static QString cacheKey(const QString& selection, int page, const std::optional<QString>& date);
    // The platform word an item gets before it is read.
    static QString platformWordFor(const Json& item, const QString& requestedType);
};

// The single-item fetch the update detail page holds.
class SocialUpdateRepository {
public:
    explicit SocialUpdateRepository(DioClient* client);
    QCoro::Task<SocialUpdate> fetchById(QString id);

private:
    DioClient* _client;
};
