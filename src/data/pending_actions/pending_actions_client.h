#pragma once

#include "base/json.h"
#include "data/pending_actions/pending_queue_scope.h"
#include "net/http_response.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// The REST calls of the pending-action pages on the general API host. Every
// id goes into its path as one percent-encoded segment. Failures throw the
// client's HttpError as it came; a 2xx answer resolves with the response.
class PendingActionsClient {
public:
    static constexpr int queuePageSize = 50;

    explicit PendingActionsClient(DioClient* client);

    // "/pending-actions/<id>" or "/pending-actions/<id>/<verb>".
    static QString actionPath(const QString& id, const QString& verb = {});
    // "/broadcast/pending-actions/<id>" or ".../<verb>".
    static QString broadcastPath(const QString& id, const QString& verb = {});
    // The body of a mark-as-posted: manuallyPosted and the time in UTC
    // with its zone.
    static Json manualPostBody(const QDateTime& postedAt);
    // {"reason": trimmed} when not blank, else {}.
    static Json reasonBody(const QString& reason);
    // {"draftText": trimmed} when not blank, else {}.
    static Json draftBody(const QString& draft);

    // GET /broadcast/pending-actions/{id}
    QCoro::Task<HttpResponse> load(QString id) const;
    // POST /broadcast/pending-actions/{id}/approve | reject
    QCoro::Task<HttpResponse> approveBroadcast(QString id, Json body = Json()) const;
    QCoro::Task<HttpResponse> rejectBroadcast(QString id, Json body = Json()) const;
    // POST /pending-actions/{id}/approve | reject
    QCoro::Task<HttpResponse> approve(QString id, Json body = Json()) const;
    QCoro::Task<HttpResponse> reject(QString id, Json body = Json()) const;
    // POST /pending-actions/{id}/regenerate-draft with {guidance} when not
    // blank (trimmed), else {}.
    QCoro::Task<HttpResponse> regenerateDraft(QString id, std::optional<QString> guidance) const;
    // POST /pending-actions/{id}/approve-recipients {"recipientIds": [...]}
    QCoro::Task<HttpResponse> approveRecipients(QString id, QStringList recipientIds) const;
    // GET /pending-actions/{id}/recipients-summary
    QCoro::Task<HttpResponse> recipientsSummary(QString id) const;
    // POST /pending-actions/{id}/approve-all {"recipientsHash"} when known
    QCoro::Task<HttpResponse> approveAll(QString id, QString recipientsHash) const;

    // GET /pending-actions?status&page&limit=50[&actionType][&excludeActionType]
    QCoro::Task<PendingQueuePage> list(PendingQueueScope scope, int page) const;
    // POST /pending-actions/bulk-approve | bulk-reject {"pendingActionIds"};
    // the answer's `data` object (empty when the answer has none).
    QCoro::Task<Json> bulk(bool approving, QStringList ids) const;

    // PATCH /bios/input-streams/{id} {"cadenceMinutes"}
    QCoro::Task<HttpResponse> patchStreamCadence(QString streamId, int cadenceMinutes) const;

private:
    DioClient* _client;
};
