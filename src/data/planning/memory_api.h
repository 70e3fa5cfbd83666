#pragma once

#include "base/json.h"
#include "data/planning/planning_client.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One remembered item.
struct MemoryNote {
    QString id;
    QString title = QStringLiteral("(Untitled)"); // trimmed; blank gives the default
    QString content;
    QDateTime updatedAt; // the time of reading when missing or unreadable
    bool hasHistory = false;
    std::optional<QDateTime> validFrom;
    std::optional<QStringList> tags;
    std::optional<QStringList> playbookTags;
    std::optional<QString> source;
    std::optional<QString> subjectId;

    // Texts must be texts (else json::TypeError); dates are lenient.
    static MemoryNote fromJson(const Json& json);
};

struct MemorySection {
    QList<MemoryNote> items;
    qint64 total = 0; // "total" truncated, else the item count

    static MemorySection fromJson(const Json& json);
};

// The four sections of what the assistant remembers.
struct MemoryInventory {
    MemorySection playbook;
    MemorySection dailyBriefs;
    MemorySection topicBriefs;
    MemorySection pendingReview;

    static MemoryInventory fromJson(const Json& data);
    bool isEmpty() const;
};

// One version in the history chain of an item.
struct MemoryHistoryEntry {
    std::optional<QString> id;
    QString title;
    QString content;
    std::optional<QDateTime> validFrom;
    std::optional<QDateTime> validUntil;
    std::optional<QString> supersededById;
    bool current = false;

    static MemoryHistoryEntry fromJson(const Json& json);
};

// The signed-in account's user id: the session context's, else the user's.
// The authentication layer provides it; without one the id is empty.
using MemoryUserIdSource = std::function<std::optional<QString>()>;

// What the assistant remembers ("/notes/memory", "/memory/..."). Looks at no
// "status", catches nothing and logs nothing: every failure reaches the
// caller. A reply without an object body or a "data" object throws
// HttpError with the call's message.
class MemoryApi : public PlanningClient {
public:
    explicit MemoryApi(DioClient* client, MemoryUserIdSource userId = {});

    static const QString lastLeaderIdKey; // "lastLeaderId"

    // The search is sent trimmed, and only when it is not blank.
    QCoro::Task<MemoryInventory> getInventory(std::optional<QString> search = std::nullopt) const;
    // For a team member acting for a leader (the stored "lastLeaderId"),
    // the leader's history.
    QCoro::Task<QList<MemoryHistoryEntry>> getHistory(QString itemId) const;
    // The "data" object of the period report, for the dashboard's report
    // record to read. `window` is "yesterday", "last_week" or "last_month".
    QCoro::Task<Json> getActivityReport(QString window, std::optional<QString> module = std::nullopt,
        std::optional<QString> subjectId = std::nullopt) const;
    QCoro::Task<> updatePlaybook(QString noteId, QString content, QString title) const;
    QCoro::Task<> deleteNote(QString noteId) const;

    // The user id a history request carries.
    QString historyUserId() const;

private:
    MemoryUserIdSource _userId;
};
