#pragma once

#include "base/json.h"
#include "data/chat_payloads/proposal_ambiguity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One timed step of a follow-up sequence; every field has a value.
struct SequenceProposalStepV1 {
    qint64 order = 0;
    qint64 offsetDays = 0;
    qint64 offsetHours = 0;
    qint64 offsetMinutes = 0;
    QString channel;
    QString brief;
    QString cadenceLabel;

    // Always a step; integer keys accept whole numbers only (1.5 throws
    // json::TypeError).
    static std::optional<SequenceProposalStepV1> fromJson(const Json& json);
    // All seven keys.
    Json toJson() const;
};

// The sequence to create.
struct SequenceProposalSpecV1 {
    QString name;
    std::optional<QString> description;
    QList<SequenceProposalStepV1> steps;
    bool stopOnReply = false;
    std::optional<qint64> maxSteps;
    QStringList enrollContactIds; // each element's text form

    // Nothing without `name`.
    static std::optional<SequenceProposalSpecV1> fromJson(const Json& json);
    // name, description when set, steps, stopOnReply, maxSteps when set,
    // enrollContactIds.
    Json toJson() const;
    SequenceProposalSpecV1 copyWith(std::optional<QString> name) const;
};

// The payload of a "sequence-proposal-v1" interrupt.
struct SequenceProposalPayloadV1 {
    SequenceProposalSpecV1 spec;
    std::optional<QString> reasoning;
    QList<SequenceProposalAmbiguity> ambiguities;

    static std::optional<SequenceProposalPayloadV1> fromJson(const Json& json);
};
