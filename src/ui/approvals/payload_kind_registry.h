#pragma once

#include "base/json.h"
#include "data/chat/message.h"
#include "data/chat_payloads/chat_payload_kind.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <map>
#include <memory>

class ChatResumeEvent;
class QWidget;

// The one slot an approval card hands to every call of its kind's entry: the
// renderer leaves its state there (parsed proposals, handles of the live
// cards), the event builders read it back. A slot that is empty or holds
// another kind's state makes the builders send the proposal unedited.
struct HitlPayloadController {
    std::any slot;
};

using ResumeEventPtr = std::shared_ptr<const ChatResumeEvent>;

// The row under a kind's body: Approve / Decline (standard), the connect row
// ("Connect now", "Save for later", "Skip this"), "Send" / "Hold", or none
// when the body carries its own controls.
enum class ApprovalActionRow { standard, connect, sendHold, bodyOnly };

// How "Connect now" ended: the leader was sent to the accounts page, or the
// in-place connect succeeded, was cancelled or failed.
enum class ConnectNowOutcome { sentToAccounts, success, cancelled, failed };

// What one payload kind brings to the approval card.
struct PayloadKindEntry {
    std::function<QWidget*(QWidget* parent, const Message& message, HitlPayloadController& controller)>
        render;
    std::function<ResumeEventPtr(const Message& message, HitlPayloadController& controller)> confirmEvent;
    // Unset at registration: cancel-proposal-v1 for the interrupt.
    std::function<ResumeEventPtr(const Message& message, HitlPayloadController& controller)> cancelEvent;
    // Unset: the kind cannot be refined.
    std::function<ResumeEventPtr(
        const Message& message, HitlPayloadController& controller, const QString& instructions)>
        refineEvent;
    QString refineLabel = QStringLiteral("Ask for something different");
    // Unset: refine is offered whenever refineEvent is set.
    std::function<bool(const Message& message)> refineAvailable;
    // Unset: the standard row.
    std::function<ApprovalActionRow(const Message& message)> actionRow;
    // The connect row's "Connect now"; unset, the connect row sends the
    // leader to the accounts page.
    std::function<QCoro::Task<ConnectNowOutcome>(QWidget* context, const Message& message)> connectNow;
    // Lays a saved draft's edits over the payload, for kinds whose edits are
    // not the "spec" of each entry; unset, HitlInterruptCard::overlayEdits.
    std::function<Message(const Message& message, const QList<Json>& edits)> restoreEdits;

    ApprovalActionRow actionRowFor(const Message& message) const;
    bool offersRefine(const Message& message) const;
};

// The process-wide table from payload kind to its entry; the card frame
// knows nothing of any kind.
class PayloadKindRegistry {
public:
    static PayloadKindRegistry& instance();

    // Replaces an earlier entry of the kind; a missing cancel builder becomes
    // the default cancel-proposal-v1.
    void registerKind(ChatPayloadKind kind, PayloadKindEntry entry);
    const PayloadKindEntry* lookup(ChatPayloadKind kind) const;
    int size() const { return int(_entries.size()); }

private:
    std::map<ChatPayloadKind, PayloadKindEntry> _entries;
};

// Fills the registry with the kinds this library draws; runs once per
// process, later calls return at once.
void registerDefaultPayloadKinds();

namespace approval_kinds {
void registerGoalProposal(PayloadKindRegistry& registry);
void registerMandateProposal(PayloadKindRegistry& registry);
void registerInputStreamProposal(PayloadKindRegistry& registry);
void registerSubjectProposal(PayloadKindRegistry& registry);
void registerWidgetProposal(PayloadKindRegistry& registry);
void registerPlaybookProposal(PayloadKindRegistry& registry);
void registerRoutineProposal(PayloadKindRegistry& registry);
void registerSequenceProposal(PayloadKindRegistry& registry);
} // namespace approval_kinds
