#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>

#include <optional>

class DioClient;

// The competitors the leader watches: a person or organisation with tracked
// accounts on social platforms. A member of the wrong type anywhere throws
// json::TypeError (so a list call gives nothing and a detail call none).

struct CompetitorAccount {
    QString id;
    QString platform;
    QString platformHandle;
    std::optional<QString> label;
    std::optional<QString> displayName;
    std::optional<QString> platformUsername;

    static CompetitorAccount fromJson(const Json& object);
};

// One row per tracked account, for the pages that list accounts.
struct Competitor {
    QString id; // the account's id, which removal takes
    QString competitorUserId;
    QString platform;
    QString handle;
    QString name;
};

struct CompetitorPerson {
    QString competitorUserId;
    QString name;
    QList<CompetitorAccount> accounts;

    static CompetitorPerson fromJson(const Json& object);
    QSet<QString> platforms() const; // upper case
    QList<Competitor> toFlatRows() const;
};

struct CompetitorActivityItem {
    QString title;
    QString source;
    QString platform;
    std::optional<QString> sourceUrl;
    QDateTime createdAt; // the epoch when missing or unreadable

    static CompetitorActivityItem fromJson(const Json& object);
};

struct CompetitorDetail {
    CompetitorPerson person;
    QList<CompetitorActivityItem> activity;
    qint64 activityWindowHours = 720;

    static CompetitorDetail fromJson(const Json& object);
};

// Never throws: failures are logged and give an empty list, none or false.
class CompetitorService {
public:
    explicit CompetitorService(DioClient* client);

    QCoro::Task<QList<CompetitorPerson>> getCompetitorPersons();
    QCoro::Task<QList<Competitor>> getCompetitors();
    // The same rows, but nothing when the request failed or the reply was
    // not a success, so that a caller can keep what it shows.
    QCoro::Task<std::optional<QList<Competitor>>> readCompetitors();
    QCoro::Task<std::optional<CompetitorDetail>> getCompetitorDetail(QString competitorUserId);
    // "label" is sent only when not empty.
    QCoro::Task<bool> addCompetitor(
        QString platform, QString handle, std::optional<QString> label = std::nullopt);
    QCoro::Task<bool> removeCompetitor(QString id);

private:
    // Throws for a failed request, a reply that is not a success or an
    // unreadable person.
    static QCoro::Task<QList<CompetitorPerson>> fetchPersons(DioClient* client);
    DioClient& client() const;
    DioClient* _client;
};
