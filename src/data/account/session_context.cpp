#include "data/account/session_context.h"

OwnWorkspace OwnWorkspace::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "ownWorkspace"));
    OwnWorkspace w;
    w.onboardingComplete = r.boolean("onboardingComplete");
    w.onboardingStep = r.optString("onboardingStep");
    return w;
}

Json OwnWorkspace::toJson() const
{
    Json out = Json::object();
    out["onboardingComplete"] = onboardingComplete;
    out["onboardingStep"] = json::orNull(onboardingStep);
    return out;
}

SupporterOf SupporterOf::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "supporterOf"));
    return SupporterOf { r.string("operatorId") };
}

Json SupporterOf::toJson() const
{
    Json out = Json::object();
    out["operatorId"] = json::toStd(operatorId);
    return out;
}

SessionContext SessionContext::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "data"));
    SessionContext c;
    c.userId = r.string("userId");
    c.hasOwnWorkspace = r.boolean("hasOwnWorkspace");
    if (const Json* workspace = r.raw("ownWorkspace"))
        c.ownWorkspace = OwnWorkspace::fromJson(*workspace);
    for (const Json& item : r.array("supporterOf"))
        c.supporterOf << SupporterOf::fromJson(item);
    if (r.has("teamMemberships")) {
        QList<SessionTeamMembership> memberships;
        for (const Json& item : r.array("teamMemberships"))
            memberships << SessionTeamMembership::fromJson(item);
        c.teamMemberships = std::move(memberships);
    }
    c.isDemoAccount = r.boolean("isDemoAccount");
    c.personaLayoutId = r.optString("personaLayoutId");
    if (const Json* consent = r.raw("aiConsent"); consent && consent->is_object())
        c.aiConsent = AiConsentStatus::fromJson(*consent);
    return c;
}

Json SessionContext::toJson() const
{
    Json out = Json::object();
    out["userId"] = json::toStd(userId);
    out["hasOwnWorkspace"] = hasOwnWorkspace;
    out["ownWorkspace"] = ownWorkspace ? ownWorkspace->toJson() : Json();
    Json supporters = Json::array();
    for (const SupporterOf& s : supporterOf)
        supporters.push_back(s.toJson());
    out["supporterOf"] = std::move(supporters);
    if (teamMemberships) {
        Json memberships = Json::array();
        for (const SessionTeamMembership& m : *teamMemberships)
            memberships.push_back(m.toJson());
        out["teamMemberships"] = std::move(memberships);
    } else {
        out["teamMemberships"] = Json();
    }
    out["isDemoAccount"] = isDemoAccount;
    out["personaLayoutId"] = json::orNull(personaLayoutId);
    out["aiConsent"] = aiConsent ? aiConsent->toJson() : Json();
    return out;
}

SessionContext SessionContext::copyWithAiConsent(const AiConsentStatus& consent) const
{
    SessionContext copy = *this;
    copy.aiConsent = consent;
    return copy;
}

std::optional<SessionTeamMembership> SessionContext::membershipFor(const QString& leaderId) const
{
    if (!teamMemberships || leaderId.isEmpty())
        return std::nullopt;
    for (const SessionTeamMembership& m : *teamMemberships) {
        if (m.leaderId == leaderId)
            return m;
    }
    return std::nullopt;
}
