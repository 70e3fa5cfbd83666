#pragma once

#include "base/loadable.h"
#include "data/direct_messages/social_message.h"
#include "features/chat/conversation_data_source.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class PendingActionsForThreadService;

// The direct messages of one social or WhatsApp thread, oldest first, with
// the assistant's drafted replies for it as approval cells.
//
// - The first fetch and every refresh read the thread again; a fetch that
//   fails keeps the messages shown, and the error ("Failed to load
//   messages") counts only while the thread holds none.
// - Of overlapping fetches, the answer of the latest one is kept.
// - A thread message's row: "outgoing" when its sender is the page or the
//   Instagram account, "fromId" and "fromName" of its sender, "unsupported"
//   for what the platform cannot show ("[Attachment]" for a message without
//   text).
class MessagingThreadConversationDataSource : public ConversationDataSource {
    Q_OBJECT
public:
    struct Inputs {
        QString threadId;
        std::optional<QString> igAccountId;
        std::optional<QString> pageId;
        QString platform; // "whatsapp" reads the WhatsApp thread; anything else the social one
    };
    // Reads one thread's messages (newest first, as the server lists them).
    using Fetch = std::function<QCoro::Task<SocialMessagesResponse>(const Inputs& inputs)>;
    static const QString loadError;

    // `pendingActions` is not owned; `fetch` unset: the messaging services.
    MessagingThreadConversationDataSource(Inputs inputs, PendingActionsForThreadService* pendingActions,
        Fetch fetch = {}, QObject* parent = nullptr);
    ~MessagingThreadConversationDataSource() override;

    const Inputs& inputs() const { return _inputs; }
    static ConversationMessage rowOf(const SocialDMMessage& message, const Inputs& inputs);

    qsizetype messageCount() const override { return _rows.size(); }
    ConversationMessage messageAt(qsizetype index) const override;
    qsizetype indexOfMessage(const QString& id) const override;
    std::optional<QString> errorMessage() const override;
    bool isLoading() const override { return _load.isLoading() && !_load.hasValue(); }
    bool hasLoadedOnce() const { return _load.hasValue(); }
    // The senders of the messages the server listed (the leader's own local ones left out).
    QSet<QString> participantIds() const;
    qsizetype cellCount() const override;
    HitlInterruptCell cellAt(qsizetype index) const override;
    QCoro::Task<> handleHitlAction(QString cellId, HitlAction action) override;
    QCoro::Task<> initialLoad() override;
    QCoro::Task<> refresh() override;
    void onAppResumed() override;

    // The leader's own reply, right after it was sent: shown at the end as outgoing from "You".
    void appendOptimisticOutgoing(const QString& text);
    // Dims the pending draft's cell while the composer edits it.
    void setActivePaDimmed(bool dimmed);
    bool isActivePaDimmed() const { return _dimmed; }
    // Stops listening to the pending actions.
    void dispose();

private:
    QCoro::Task<> fetch();
    void notifyAll();

    Inputs _inputs;
    QPointer<PendingActionsForThreadService> _pending;
    Fetch _fetch;
    QList<SocialDMMessage> _messages; // oldest first
    QList<ConversationMessage> _rows;
    // The thread's reads; the messages above are the newest read's.
    LoadOnly _load;
    bool _dimmed = false;
};
