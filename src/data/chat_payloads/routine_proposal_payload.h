#pragma once

#include "base/json.h"
#include "data/chat_payloads/proposal_ambiguity.h"

#include <QList>
#include <QString>

#include <optional>

// The routine (scheduled check-in) to create.
struct RoutineProposalSpecV1 {
    QString name;
    QString intent;
    QString action;
    QString clockCron; // kept as sent
    QString timezone;
    QString cadenceLabel;

    // Nothing without `name`, `action` or `clockCron`.
    static std::optional<RoutineProposalSpecV1> fromJson(const Json& json);
    // All six keys.
    Json toJson() const;
    RoutineProposalSpecV1 copyWith(std::optional<QString> action, std::optional<QString> name) const;
};

// The payload of a "routine-proposal-v1" interrupt: a new routine, or an
// adjustment of an existing one.
struct RoutineProposalPayloadV1 {
    static constexpr const char* create = "create";
    static constexpr const char* adjustExisting = "adjust-existing";

    RoutineProposalSpecV1 spec;
    QString disposition = QString::fromLatin1(create); // "adjust-existing" only for that exact text
    std::optional<QString> reasoning;
    QList<RoutineProposalAmbiguity> ambiguities;
    std::optional<QString> existingRoutineName;
    std::optional<QString> adjustmentNote;

    // Nothing when `spec` is no object or is rejected, or `proposalIndexId`
    // is missing; `existingRoutineId` must be text when present.
    static std::optional<RoutineProposalPayloadV1> fromJson(const Json& json);

    bool adjustsExisting() const { return disposition == QLatin1String(adjustExisting); }
};
