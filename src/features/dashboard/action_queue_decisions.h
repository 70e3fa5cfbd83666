#pragma once

#include "base/json.h"
#include "data/dashboard/action_queue.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class DioClient;

// What one bulk send came back with. A 2xx answer that does not list the
// approved ids says nothing about which drafts went out: those ids are
// `unknown` (check before retrying), never failed-so-send-again.
struct BulkApproveOutcome {
    QStringList approved;
    QStringList failed; // the server answered and left these out
    QStringList unknown;

    QString toastTitle() const;
};

namespace action_queue_bulk {

// The visible items an operator takes: no phase (a decision draft is sent on
// its own channel) and none in `phases` (on its way), bulk-eligible, and for
// a sufficient-context operator only those with enough context and a
// free-form message.
QList<ActionItem> pickForOperator(
    const BulkOperator& op, const QList<ActionItem>& visible, const QHash<QString, QString>& phases);
// "<n> draft(s) ready to send."
QString confirmText(int count);
// The answer's body read against the ids sent.
BulkApproveOutcome readAnswer(const QStringList& ids, const Json& body);

} // namespace action_queue_bulk

// The rights the acting member needs: deciding on a pending action needs
// content approval; a send, a call or a bulk send also needs messaging
// management. A leader acting for nobody has every right.
namespace action_queue_rights {
using PermissionCheck = std::function<bool(const QString& key)>;
// With no check, the application's (PermissionUtils).
bool canDecide(const PermissionCheck& check = {});
bool canSend(const PermissionCheck& check = {});
} // namespace action_queue_rights

// The pending-action decisions of the action queue. Every id goes into the
// path as one encoded segment.
class ActionQueueDecisions {
public:
    explicit ActionQueueDecisions(DioClient* client = nullptr);

    DioClient* client() const { return _client; }

    static QString decisionPath(const QString& pendingActionId, const QString& verb);

    QCoro::Task<> approve(QString pendingActionId) const;
    QCoro::Task<> reject(QString pendingActionId) const;
    // Puts the action off until `until` (none: a day from now), sent in UTC.
    QCoro::Task<> hold(QString pendingActionId, std::optional<QDateTime> until = std::nullopt) const;
    QCoro::Task<> reopen(QString pendingActionId) const;
    // Throws on a transport or server failure (nothing known to be sent);
    // a 2xx answer is read by readAnswer.
    QCoro::Task<BulkApproveOutcome> bulkApprove(QStringList pendingActionIds) const;

private:
    QCoro::Task<> decide(QString pendingActionId, QString verb, Json body = Json::object()) const;
    DioClient* _client;
};
