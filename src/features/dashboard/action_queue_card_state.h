#pragma once

#include "base/json.h"
#include "data/dashboard/action_queue.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DioClient;

// What the action queue card asks of the server and of the leader. The live
// form goes to the pending-action endpoints and the contact record through
// the shared client; tests replace single entries.
struct ActionQueueCardServices {
    // POST /pending-actions/{id}/compose; the composed payload, or a
    // DecisionComposeError.
    std::function<QCoro::Task<Json>(QString id, QString channel)> compose;
    // POST /pending-actions/{id}/approve with the channel and an edited text;
    // a DecisionApproveError carries the server's explanation.
    std::function<QCoro::Task<>(QString id, QString channel, std::optional<QString> draftText)> sendDrafted;
    std::function<QCoro::Task<>(QString id, QDateTime until)> hold;
    std::function<QCoro::Task<>(QString id)> reopen;
    // POST /pending-actions/{id}/approve without a body (an item without a phase).
    std::function<QCoro::Task<>(QString id)> approveLegacy;
    // POST /pending-actions/{id}/reject with the card's reason.
    std::function<QCoro::Task<>(QString id)> reject;
    // POST /pending-actions/bulk-approve; the answer's body.
    std::function<QCoro::Task<Json>(QStringList ids)> bulkApprove;
    std::function<QCoro::Task<>(QString contactId, std::optional<QString> email, std::optional<QString> phone,
        std::optional<QString> adoptedFrom)>
        updateContact;
    // Asks the leader (title, body, confirm label, cancel label): true, false
    // or nothing when dismissed.
    std::function<QCoro::Task<std::optional<bool>>(
        QString title, QString body, QString confirm, QString cancel)>
        confirm;
    // The acting member's rights; unset: the application's permission check.
    std::function<bool(const QString& key)> hasPermission;
    std::function<QDateTime()> now; // unset: the clock

    // Every request over `client` (null: the shared one); `confirm` unset.
    static ActionQueueCardServices live(DioClient* client = nullptr);
};

// The card's own progress of an item.
enum class ActionItemPhase { idle, sending, sent };

// The last failed compose of an item.
struct ActionComposeIssue {
    QString channel;
    QString message;
    bool retryable = true;
    std::optional<QString> fallbackChannel;
};

// The toast an outcome asks for.
struct ActionQueueToast {
    enum class Kind { success, warning, error };
    Kind kind = Kind::error;
    QString title;
    QString message;
};

namespace action_queue_card {

// Text compared only within one run: changes when what the leader would see
// or send changes.
QString contentHash(const ActionItem& item);
// The item's whole wire form as text, as the server sent it: without a time
// the server did not send.
QString rawHash(const ActionItem& item);
// The item merged with a compose answer.
ActionItem applyComposePayload(const ActionItem& item, const Json& payload);
// "now", "5m ago", "3h ago", "2d ago".
QString relativeTime(const QDateTime& timestamp, const QDateTime& now);
bool isVip(const ActionItem& item);
// The recipient detail that blocks sending ("phone", "email") or none.
std::optional<QString> effectiveMissingInfo(const ActionItem& item);
bool isCallNote(const ActionItem& item);
bool canPlaceCall(const ActionItem& item);
// "1 reply sent, 2 could not be sent, 1 unknown, check before retrying".
ActionQueueToast bulkToast(int sent, int failed, int unknown);

} // namespace action_queue_card

// The local state of one action queue card on top of the queue it was given:
// open rows, requests in flight, the last error of each action, composed
// versions of items and the items the leader finished (hidden while their
// content is unchanged). The server's next queue is the truth; local state
// gives way to it by the two hashes above. Every operation checks the acting
// member's rights first and does nothing without them; after every request
// it re-checks that it still exists.
class ActionQueueCardState : public QObject {
    Q_OBJECT
public:
    static constexpr int sentHideMs = 900;
    static constexpr int bulkHideMs = 700;

    explicit ActionQueueCardState(
        ActionQueue queue, ActionQueueCardServices services = {}, QObject* parent = nullptr);

    const ActionQueue& queue() const { return _queue; }
    // A new version of the same card's queue; a new suppression resets the
    // bring-back state.
    void setQueue(ActionQueue queue);

    // Rights of the acting member: deciding (put off, drop, bring back) and
    // sending (send, call, compose, bulk, approve).
    bool canDecide() const;
    bool canSend() const;

    QList<ActionItem> effectiveItems();
    QList<ActionItem> visibleItems();
    // The operators shown (with the card's own counts), or none.
    QList<BulkOperator> shownBulkOperators();
    QList<ActionItem> pickForOperator(const BulkOperator& op);

    ActionItemPhase phase(const QString& id) const { return _phases.value(id, ActionItemPhase::idle); }
    bool isExpanded(const QString& id) const { return _expanded.contains(id); }
    bool isComposing(const QString& id) const { return _composing.contains(id); }
    bool isEditing(const QString& id) const { return _editing.contains(id); }
    bool isHolding(const QString& id) const { return _holding.contains(id); }
    std::optional<QString> sendError(const QString& id) const { return valueOf(_sendErrors, id); }
    std::optional<QString> holdError(const QString& id) const { return valueOf(_holdErrors, id); }
    std::optional<QString> recipientNotice(const QString& id) const { return valueOf(_recipientNotices, id); }
    std::optional<ActionComposeIssue> composeIssue(const QString& id) const;
    QString editText(const QString& id) const { return _editTexts.value(id); }
    // Typing: kept without a redraw.
    void setEditText(const QString& id, const QString& text);
    bool reopening() const { return _reopening; }
    bool reopened() const { return _reopened; }
    std::optional<QString> reopenError() const { return _reopenError; }

    using Confirm = std::function<QCoro::Task<std::optional<bool>>(
        QString title, QString body, QString confirm, QString cancel)>;
    // The card drawing this state asks through `confirm` unless the services
    // brought their own.
    void setFallbackConfirm(Confirm confirm) { _fallbackConfirm = std::move(confirm); }

    void toggleExpand(const QString& id);
    void toggleEdit(const ActionItem& item);

    QCoro::Task<> sendDrafted(ActionItem item);
    // The send button: a call is confirmed first ("Call now"), then sent.
    QCoro::Task<> sendTap(ActionItem item);
    QCoro::Task<> approveLegacy(ActionItem item);
    QCoro::Task<> holdItem(ActionItem item, qint64 seconds);
    QCoro::Task<> cancelEffort(ActionItem item);
    QCoro::Task<> reopenSuppressed(QString pendingActionId);
    QCoro::Task<> pickOption(ActionItem item, ActionOption option);
    QCoro::Task<> supplyRecipient(ActionItem item, std::optional<QString> email, std::optional<QString> phone,
        std::optional<QString> adoptedFrom);
    QCoro::Task<> confirmBulk(BulkOperator op);
    QCoro::Task<> bulkApprove(QList<ActionItem> picked);

Q_SIGNALS:
    void changed();
    // The server took a decision made here (sent, approved, put off, dropped,
    // brought back, a contact updated): the tile's data is stale.
    void decided();
    void toastRequested(const ActionQueueToast& toast);

private:
    static std::optional<QString> valueOf(const QHash<QString, QString>& map, const QString& id)
    {
        const auto it = map.constFind(id);
        return it == map.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    std::optional<QString> rawSourceHash(const QString& id) const;
    void hideLater(int ms, std::function<void()> hide);
    void startSending(const QString& id);
    // Sent, or back to idle with the error; true when sent.
    bool settleSend(const QString& id, const std::optional<QString>& error);
    QDateTime now() const;
    QCoro::Task<std::optional<bool>> ask(QString title, QString body, QString confirm, QString cancel);

    ActionQueue _queue;
    ActionQueueCardServices _services;
    Confirm _fallbackConfirm;
    QHash<QString, QString> _hiddenAtHash;
    QSet<QString> _removed;
    QHash<QString, ActionItemPhase> _phases;
    QHash<QString, QString> _sendErrors;
    QSet<QString> _expanded;
    QHash<QString, ActionItem> _overrides;
    QHash<QString, std::optional<QString>> _overrideSourceHash;
    QSet<QString> _composing;
    QHash<QString, ActionComposeIssue> _composeIssues;
    QSet<QString> _editing;
    QHash<QString, QString> _editTexts;
    QSet<QString> _holding;
    QHash<QString, QString> _holdErrors;
    QHash<QString, QString> _recipientNotices;
    bool _reopening = false;
    bool _reopened = false;
    std::optional<QString> _reopenError;
    std::optional<QString> _lastSuppressedId;
};
