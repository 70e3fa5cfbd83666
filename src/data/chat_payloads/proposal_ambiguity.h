#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A question the assistant could not settle about a proposal. The project,
// sequence and routine proposals share this record.
struct ProposalAmbiguity {
    QString question;

    // Nothing unless both `field` and `question` are present; `field` is not
    // kept, `suggestion` must be text when present and is not kept.
    static std::optional<ProposalAmbiguity> fromJson(const Json& json);

    friend bool operator==(const ProposalAmbiguity&, const ProposalAmbiguity&) = default;
};

// The questions of `ambiguities`, in order.
QStringList ambiguityQuestions(const QList<ProposalAmbiguity>& ambiguities);

using ProjectProposalAmbiguity = ProposalAmbiguity;
using SequenceProposalAmbiguity = ProposalAmbiguity;
using RoutineProposalAmbiguity = ProposalAmbiguity;
