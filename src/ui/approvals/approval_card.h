#pragma once

#include "data/chat/message.h"
#include "data/chat_payloads/chat_payload_kind.h"
#include "ui/approvals/payload_kind_registry.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ChatService;
class CleanButton;
class ElegantHitlCard;
class ElegantTextField;
class KitLabel;
class QVBoxLayout;
class TextLinkButton;

// The in-chat card through which the leader decides on a typed interrupt:
// the header, the body of the payload kind (from the registry), the note to
// the assistant, the action row and the hand-over to the chat engine. The
// unsent note and edits are kept as a draft per interrupt.
//
// The card follows the engine's notices without touching its body: only the
// header and the action area change while a turn streams, and setMessage()
// redraws the body only when the draft-overlaid payload is really different.
class HitlInterruptCard : public QWidget {
    Q_OBJECT
public:
    HitlInterruptCard(
        const Message& message, ChatPayloadKind kind, ChatService* chat, QWidget* parent = nullptr);
    ~HitlInterruptCard() override;

    // A new value of the same interrupt (a refresh, a poll, a stream notice).
    void setMessage(const Message& message);

    bool isQueued() const;
    bool isSubmitting() const { return _submitting; }
    bool isConnecting() const { return _connecting; }
    bool wasSentToAccounts() const { return _sentToAccounts; }
    QString draftKey() const;
    QString noteText() const { return _note; }
    void setNoteText(const QString& text);
    bool isNoteOpen() const { return _noteOpen; }
    void setNoteOpen(bool open);
    // How often the body was drawn (a redraw loses nothing, but tests check
    // that notices do not cause one).
    int bodyBuilds() const { return _bodyBuilds; }
    QWidget* body() const { return _body; }
    HitlPayloadController& controller() { return _controller; }

    // The interrupt message with the restored edits laid over its payload.
    Message messageWithRestoredEdits() const;
    static Message overlayEdits(const Message& message, const QList<Json>& edits);

    // The reply flows; each does nothing while a reply of this card is sent.
    QCoro::Task<bool> handleApprove();
    QCoro::Task<> handleReject();
    QCoro::Task<> handleRefine();
    // The connect row's "Connect now": the kind's in-place connect, then the
    // approval on success.
    QCoro::Task<> handleConnectNow();
    // Writes the note and (when `canReadEdits`) the current edits as the
    // interrupt's draft; nothing while a reply is being sent.
    void saveDraft(bool canReadEdits = true);

    // Asks for refine instructions; replaced by tests. Unset: the kit's
    // confirmation dialog with a text field.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> promptForInstructions;

private:
    void restoreDraft();
    void buildBody();
    void refreshChrome();
    void buildActionArea();
    void buildConnectRow(QVBoxLayout* area);
    void setSubmitting(bool submitting);
    std::optional<QString> resumeAddress() const;
    std::optional<QString> operatorNote() const;
    const PayloadKindEntry* entry() const;
    void logMissingEntry() const;
    QCoro::Task<bool> send(const QString& action, ResumeEventPtr event);
    static QCoro::Task<std::optional<QString>> defaultPrompt(QWidget* context);

    Message _message;
    ChatPayloadKind _kind;
    QPointer<ChatService> _chat;
    HitlPayloadController _controller;
    std::optional<QList<Json>> _restoredEdits;
    Json _renderedPayload;
    bool _submitting = false;
    bool _connecting = false;
    bool _sentToAccounts = false;
    QString _note;
    bool _noteOpen = false;
    int _bodyBuilds = 0;

    ElegantHitlCard* _surface = nullptr;
    KitLabel* _header = nullptr;
    QVBoxLayout* _bodyBox = nullptr;
    QWidget* _body = nullptr;
    QWidget* _actions = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _rule = nullptr;
};
