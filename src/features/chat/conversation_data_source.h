#pragma once

#include "base/json.h"
#include "data/chat/chat_service.h"
#include "data/chat/message.h"
#include "data/chat_payloads/pending_action_snapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// One message row of a transcript, the same for every source.
struct ConversationMessage {
    QString id;
    QDateTime createdAt;
    QString text;
    std::shared_ptr<const Json> metadata; // never null: an empty map when the message had none
    std::optional<Message> message; // the chat message the row was made from

    const Json& metadataMap() const { return *metadata; }
    static ConversationMessage fromChat(const Message& message);
};

// One approval cell of a transcript: a drafted reply waiting for the
// leader, placed among the messages by its time.
struct HitlInterruptCell {
    QString id; // the pending action's
    QDateTime createdAt;
    PendingActionSnapshot snapshot;
    bool dimmed = false; // the composer is editing this draft
};

// What a transcript shows, read through one interface. Every member is read
// again on each notice:
// - changed(): anything may have changed (states, lines, flags);
// - messagesReset(): the message list itself changed; every row is read again;
// - messagesChanged(): only these messages changed, in these parts.
// The last two come just before changed().
class ConversationDataSource : public QObject {
    Q_OBJECT
public:
    using Parts = ChatService::MessageParts;
    using QObject::QObject;

    virtual qsizetype messageCount() const = 0;
    virtual ConversationMessage messageAt(qsizetype index) const = 0;
    // The message's place in the list, -1 when it has none.
    virtual qsizetype indexOfMessage(const QString& id) const = 0;
    // The id and time of one message, without copying the message.
    virtual QString idAt(qsizetype index) const { return messageAt(index).id; }
    virtual QDateTime createdAtAt(qsizetype index) const { return messageAt(index).createdAt; }
    // The interrupt a message stands for (its interrupt id, else its id), or
    // none when it is no interrupt.
    virtual std::optional<QString> interruptKeyAt(qsizetype index) const;

    virtual std::optional<QString> errorMessage() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool isLoadingOlder() const { return false; }
    virtual bool hasMoreOlder() const { return false; }
    virtual std::optional<QString> pollingMessage() const { return std::nullopt; }
    // The status line of the newest message (chat sources only).
    virtual std::optional<QString> statusMessage() const { return std::nullopt; }
    // The chat engine behind a chat source; null for other sources.
    virtual ChatService* chatService() const { return nullptr; }

    // The approval cells shown among the messages (thread sources only).
    virtual qsizetype cellCount() const { return 0; }
    virtual HitlInterruptCell cellAt(qsizetype index) const;
    // Approves or declines a cell's draft; throws what the service threw.
    virtual QCoro::Task<> handleHitlAction(QString cellId, HitlAction action) { co_return; }

    // Called once after the view's first frame.
    virtual QCoro::Task<> initialLoad() { co_return; }
    virtual QCoro::Task<> refresh() { co_return; }
    // The application came back to the front.
    virtual void onAppResumed() { }

Q_SIGNALS:
    void changed();
    void messagesReset();
    void messagesChanged(const QHash<QString, ChatService::MessageParts>& changes);
};

// The messages of one assistant conversation held by a ChatService. Relays
// the service's notices unchanged; does not own the service.
class ChatServiceConversationDataSource : public ConversationDataSource {
    Q_OBJECT
public:
    explicit ChatServiceConversationDataSource(ChatService* service, QObject* parent = nullptr);

    qsizetype messageCount() const override;
    ConversationMessage messageAt(qsizetype index) const override;
    qsizetype indexOfMessage(const QString& id) const override;
    QString idAt(qsizetype index) const override;
    QDateTime createdAtAt(qsizetype index) const override;
    std::optional<QString> interruptKeyAt(qsizetype index) const override;
    std::optional<QString> errorMessage() const override;
    bool isLoading() const override;
    bool isLoadingOlder() const override;
    bool hasMoreOlder() const override;
    std::optional<QString> pollingMessage() const override;
    std::optional<QString> statusMessage() const override;
    ChatService* chatService() const override { return _service; }

    // Stops relaying.
    void dispose();

private:
    QPointer<ChatService> _service;
};
