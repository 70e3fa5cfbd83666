#pragma once

#include "base/json.h"
#include "data/account/ai_consent_status.h"
#include "data/account/session_team_membership.h"

#include <QList>
#include <QString>

#include <optional>

// The workspace the user owns.
struct OwnWorkspace {
    bool onboardingComplete = false;
    std::optional<QString> onboardingStep;

    static OwnWorkspace fromJson(const Json& value);
    Json toJson() const;
    friend bool operator==(const OwnWorkspace&, const OwnWorkspace&) = default;
};

// A leader the user supports.
struct SupporterOf {
    QString operatorId;

    static SupporterOf fromJson(const Json& value);
    Json toJson() const;
    friend bool operator==(const SupporterOf&, const SupporterOf&) = default;
};

// Who the signed-in user is to the system (the "data" of GET "/auth/me"):
// own workspace, team memberships, supported leaders and AI consent.
struct SessionContext {
    QString userId;
    bool hasOwnWorkspace = false;
    std::optional<OwnWorkspace> ownWorkspace;
    QList<SupporterOf> supporterOf;
    // Nothing when the key is missing (not the same as an empty list).
    std::optional<QList<SessionTeamMembership>> teamMemberships;
    bool isDemoAccount = false;
    std::optional<QString> personaLayoutId;
    // Nothing when missing or not an object.
    std::optional<AiConsentStatus> aiConsent;

    // Throws json::TypeError for a member of the wrong JSON type (a numeric
    // "userId", a "teamMemberships" that is not a list, ...).
    static SessionContext fromJson(const Json& value);
    Json toJson() const;

    // A copy with `aiConsent` replaced and everything else unchanged.
    SessionContext copyWithAiConsent(const AiConsentStatus& consent) const;

    // The memberships, empty when there are none.
    QList<SessionTeamMembership> memberships() const
    {
        return teamMemberships.value_or(QList<SessionTeamMembership>());
    }
    // The membership acting for `leaderId`, if any.
    std::optional<SessionTeamMembership> membershipFor(const QString& leaderId) const;

    friend bool operator==(const SessionContext&, const SessionContext&) = default;
};
