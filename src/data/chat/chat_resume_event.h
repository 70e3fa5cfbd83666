#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The kinds of answer the leader can give to an interrupt.
enum class ChatResumeEventKind {
    confirmProposalV1,
    cancelProposalV1,
    refineProposalV1,
    confirmPrerequisiteV1,
    cancelPrerequisiteV1,
    answerQuestionV1,
    releaseBroadcastV1,
    cancelBroadcastV1,
};

template<> struct WireNames<ChatResumeEventKind> {
    static constexpr std::array names
        = { "confirm-proposal-v1", "cancel-proposal-v1", "refine-proposal-v1", "confirm-prerequisite-v1",
              "cancel-prerequisite-v1", "answer-question-v1", "release-broadcast-v1", "cancel-broadcast-v1" };
};

// A typed, versioned answer to an interrupt, sent as the "resumeEvent" of an
// interrupt reply. Every event writes "kind" and "proposalId" first.
class ChatResumeEvent {
public:
    virtual ~ChatResumeEvent() = default;

    ChatResumeEventKind kind() const { return _kind; }
    const QString& proposalId() const { return _proposalId; }
    virtual Json toJson() const;

protected:
    ChatResumeEvent(ChatResumeEventKind kind, QString proposalId)
        : _kind(kind)
        , _proposalId(std::move(proposalId))
    { }

private:
    ChatResumeEventKind _kind;
    QString _proposalId;
};

class ConfirmProposalEventV1 : public ChatResumeEvent {
public:
    explicit ConfirmProposalEventV1(QString proposalId,
        std::optional<QList<Json>> editedPayload = std::nullopt, QList<qint64> droppedIndices = {})
        : ChatResumeEvent(ChatResumeEventKind::confirmProposalV1, std::move(proposalId))
        , editedPayload(std::move(editedPayload))
        , droppedIndices(std::move(droppedIndices))
    { }
    Json toJson() const override;

    std::optional<QList<Json>> editedPayload; // the edited item or items
    QList<qint64> droppedIndices; // rows dropped from a batch
};

class CancelProposalEventV1 : public ChatResumeEvent {
public:
    explicit CancelProposalEventV1(QString proposalId)
        : ChatResumeEvent(ChatResumeEventKind::cancelProposalV1, std::move(proposalId))
    { }
};

class RefineProposalEventV1 : public ChatResumeEvent {
public:
    RefineProposalEventV1(QString proposalId, QString instructions)
        : ChatResumeEvent(ChatResumeEventKind::refineProposalV1, std::move(proposalId))
        , instructions(std::move(instructions))
    { }
    Json toJson() const override;

    QString instructions;
};

class ConfirmPrerequisiteEventV1 : public ChatResumeEvent {
public:
    explicit ConfirmPrerequisiteEventV1(QString proposalId, std::optional<Json> editedPayload = std::nullopt)
        : ChatResumeEvent(ChatResumeEventKind::confirmPrerequisiteV1, std::move(proposalId))
        , editedPayload(std::move(editedPayload))
    { }
    Json toJson() const override;

    std::optional<Json> editedPayload; // an object
};

class CancelPrerequisiteEventV1 : public ChatResumeEvent {
public:
    explicit CancelPrerequisiteEventV1(QString proposalId)
        : ChatResumeEvent(ChatResumeEventKind::cancelPrerequisiteV1, std::move(proposalId))
    { }
};

class AnswerQuestionEventV1 : public ChatResumeEvent {
public:
    AnswerQuestionEventV1(QString proposalId, QStringList selectedValues,
        std::optional<QString> freeText = std::nullopt, std::optional<bool> confirmed = std::nullopt)
        : ChatResumeEvent(ChatResumeEventKind::answerQuestionV1, std::move(proposalId))
        , selectedValues(std::move(selectedValues))
        , freeText(std::move(freeText))
        , confirmed(confirmed)
    { }
    Json toJson() const override;
    // {"selectedValues" when not empty, "freeText" and "confirmed" when set}.
    Json response() const;

    QStringList selectedValues;
    std::optional<QString> freeText;
    std::optional<bool> confirmed;
};

class ReleaseBroadcastEventV1 : public ChatResumeEvent {
public:
    ReleaseBroadcastEventV1(QString proposalId, QString sagaId)
        : ChatResumeEvent(ChatResumeEventKind::releaseBroadcastV1, std::move(proposalId))
        , sagaId(std::move(sagaId))
    { }
    Json toJson() const override; // always releases the remainder

    QString sagaId;
};

class CancelBroadcastEventV1 : public ChatResumeEvent {
public:
    CancelBroadcastEventV1(QString proposalId, QString sagaId)
        : ChatResumeEvent(ChatResumeEventKind::cancelBroadcastV1, std::move(proposalId))
        , sagaId(std::move(sagaId))
    { }
    Json toJson() const override;

    QString sagaId;
};
