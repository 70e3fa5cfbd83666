#pragma once

#include "base/json.h"
#include "data/chat_payloads/proposal_ambiguity.h"

#include <QList>
#include <QString>

#include <optional>

// A person or team member to add to a proposed project.
struct ProjectProposalMemberLink {
    QString memberKind;
    QString memberId;
    QString memberName;
    std::optional<QString> role;

    // Nothing without `memberKind`, `memberId` or `memberName`.
    static std::optional<ProjectProposalMemberLink> fromJson(const Json& json);
    // memberKind, memberId, memberName, then role when set.
    Json toJson() const;
};

// The project to create.
struct ProjectProposalSpec {
    QString name;
    std::optional<QString> brief;
    std::optional<QString> targetDate; // as sent
    QList<ProjectProposalMemberLink> initialMemberLinks;

    // Nothing without `name`.
    static std::optional<ProjectProposalSpec> fromJson(const Json& json);
    // name, brief and targetDate when set, initialMemberLinks (always).
    Json toJson() const;
    ProjectProposalSpec copyWith(std::optional<QString> name) const;
};

// The payload of a "project-proposal-v1" interrupt.
struct ProjectProposalPayloadV1 {
    ProjectProposalSpec spec;
    std::optional<QString> reasoning;
    QList<ProjectProposalAmbiguity> ambiguities;

    // Nothing when `spec` is no object or is rejected, or `proposalIndexId`
    // is missing; `disposition` must be text when present.
    static std::optional<ProjectProposalPayloadV1> fromJson(const Json& json);
};
