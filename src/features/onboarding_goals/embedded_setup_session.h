#pragma once

#include "data/chat/message.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>

#include "data/chat/chat_service.h"

namespace embedded_setup {
// Whether a message is a strategy draft the leader has finalized: an
// interrupt of kind strategy-draft v1 or v2, resolved as "finalized".
bool isFinalizedStrategyDraft(const Message& message);
inline const QString sessionNotFound = QStringLiteral("session_not_found");
} // namespace embedded_setup

// One goal's setup conversation in its own chat engine, without widgets:
// opens the conversation once, sends the seed as the first turn when it is
// empty, and says once that the strategy was locked in and once that the
// conversation was lost (each after the current frame).
class EmbeddedSetupSession : public QObject {
    Q_OBJECT
public:
    // Takes `chat` as a child.
    EmbeddedSetupSession(
        ChatService* chat, QString conversationId, QString seedMessage, QObject* parent = nullptr);

    ChatService* chat() const { return _chat; }
    const QString& conversationId() const { return _conversationId; }
    void start();
    // The composer takes turns only while no turn is being sent or streamed.
    bool composerEnabled() const;
    bool busy() const { return !composerEnabled(); }
    // Sends a trimmed reply; a blank one does nothing and answers false.
    QCoro::Task<bool> send(QString text);

Q_SIGNALS:
    void ratified();
    void sessionLost();
    void scrollToEnd();

private:
    QCoro::Task<> doInit();
    void onChatChanged();

    QPointer<ChatService> _chat;
    QString _conversationId;
    QString _seed;
    bool _initStarted = false;
    bool _ratifiedNotified = false;
    bool _healRequested = false;
};
