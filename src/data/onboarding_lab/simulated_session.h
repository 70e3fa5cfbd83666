#pragma once

#include "base/json.h"
#include "data/onboarding_lab/lab_clock.h"
#include "data/onboarding_lab/lab_plan_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace onboarding_lab {

// One phase of a rehearsal: a beat with its only substep.
struct WalkerPhaseDef {
    const char* moduleId;
    const char* substepId;
    const char* kind; // "meta" or "research"
    const char* title;
    bool businessOnly = false;
};

inline constexpr WalkerPhaseDef classicWalkerPhases[] = {
    { "intro", "profile", "meta", "Tell me about yourself" },
    { "subjects", "pick", "meta", "What I should watch for you" },
    { "connect", "connect", "meta", "Connect your accounts" },
    { "research", "research", "research", "What I found about you" },
    { "footprint", "locations", "meta", "Where you operate", true },
    { "competitors", "confirm", "meta", "Confirm who you compete with" },
    { "goal-proposal", "pick", "meta", "Pick your goals" },
    { "connection-plan", "ack", "meta", "Accounts I will use" },
    { "watch-plan", "commit", "meta", "What I will watch" },
    { "important-dates", "confirm", "meta", "Dates worth tracking" },
    { "plan-sheets", "approve", "meta", "Your plan sheets" },
    { "rules-plan", "commit", "meta", "Rules I will follow" },
    { "brand-kit", "save", "meta", "Your brand kit" },
    { "team-invites", "invites", "meta", "Invite your team" },
    { "review-plan", "activate", "meta", "Your review rhythms" },
};

inline constexpr WalkerPhaseDef newFlowWalkerPhases[] = {
    { "intro", "profile", "meta", "Tell me about yourself" },
    { "connect", "connect", "meta", "Connect your accounts" },
    { "research", "research", "research", "Your business playbook" },
    { "goal-proposal", "pick", "meta", "What you want to achieve" },
    { "tracking-plan", "commit", "meta", "Tracking tables" },
    { "decisions-plan", "commit", "meta", "Decisions tables" },
    { "brand-kit", "save", "meta", "Your brand kit" },
    { "team-invites", "invites", "meta", "Invite your team" },
    { "review-plan", "activate", "meta", "Your review rhythms" },
};

std::span<const WalkerPhaseDef> walkerPhasesOf(bool newFlow);
// Whether the catalogue role of the type carries the tag "business".
bool isBusinessPersona(const QString& professionType);
// The phases a persona walks: business-only phases only for a business.
QList<WalkerPhaseDef> visiblePhasesFor(const QString& professionType, bool newFlow);

// An in-process stand-in for the server's onboarding of one rehearsal: a
// phase index over the persona's visible phases and the state seeded from
// the persona's example data. Every answer is fresh JSON; every operation
// runs to completion at once. Malformed seeds and bodies throw LabTypeError,
// unknown plan items LabStateError.
class SimulatedOnboardingSession {
public:
    // No profession type: "OTHER", persona not set. The index is clamped to
    // 0 ... the number of visible phases. Throws LabTypeError for a
    // malformed seed.
    SimulatedOnboardingSession(
        std::optional<QString> professionType, int phaseIndex, bool newFlow, UtcClock clock = {});
    // The same, with a given seed instead of fixtureFor's (for tests).
    SimulatedOnboardingSession(std::optional<QString> professionType, int phaseIndex, bool newFlow,
        const Json& seed, UtcClock clock = {});

    // Where a Jump to `moduleId` lands for this persona: the first visible
    // phase with that module id, else (a business-only phase the persona does
    // not walk) the first visible phase after it in the flow's list; the
    // number of visible phases when none follows.
    static int visiblePositionOf(const QString& professionType, bool newFlow, const QString& moduleId);

    const QString& professionType() const { return _professionType; }
    bool personaSet() const { return _personaSet; }
    bool newFlow() const { return _newFlow; }
    const QList<WalkerPhaseDef>& phases() const { return _phases; }
    int phaseIndex() const { return _phaseIndex; }
    std::optional<WalkerPhaseDef> currentPhaseDef() const;
    void advance();

    // The walker.
    Json stateJson();
    QStringList beatOrder() const;
    QStringList revisitableBeats() const;
    std::optional<Json> beatSubstepJson(const QString& beatId);
    void markIntroComplete();
    void setPersonaAndReseed(const QString& professionType);
    Json identityHintDataJson() const;
    Json completeJson() const;
    int completedUnits() const;
    int totalUnits() const;

    // Substeps.
    Json configDataFor(const QString& moduleId);
    void commitSubstep(const QString& moduleId, const QString& substepId, const Json& body);
    Json generateSubstepJson(const QString& moduleId, const QString& substepId) const;
    Json competitorProposals() const;
    Json footprintConfig() const;
    void prefillFootprintFromResearch();
    Json areaPickEntriesJson() const;

    // Plans.
    Json connectionPlanJson() const;
    Json ackConnectionPlan();
    Json watchPlanJson() const;
    Json commitWatchPlan(const Json& rows);
    Json planSheetsJson() const;
    Json approvePlanSheet(const QString& sheetId, const Json& rows, const Json& questions);
    Json rulesPlanJson() const;
    Json commitRulesPlan(const std::optional<Json>& flag, const std::optional<QString>& judgeText,
        const std::optional<Json>& skip);
    Json trackingPlanJson() const;
    Json commitTrackingPlan(const Json& body);
    Json decisionsPlanJson() const;
    Json commitDecisionsPlan(const Json& body);
    Json reviewPlanJson() const;
    void updateReviewLine(const QString& goalId, const QString& cron);
    Json activateJson();
    Json brandKitAckJson(const std::optional<QString>& brandKitId, std::optional<bool> skipped);
    Json teamInvitesSaveJson(const Json& invites);
    Json oauthConnectionsJson() const;
    Json productConnectionsJson() const;
    Json selectLinkedInCompanyJson(const QString& slug) const;

    // Read by the routes and tests.
    const Json& personaConnections() const { return _personaConnections; }
    const Json& researchSubsteps() const { return _researchSubsteps; }
    const Json& ingestionRows() const { return _ingestionRows; }
    const Json& subjects() const { return _subjects; }
    const Json& competitors() const { return _competitors; }
    const Json& importantDates() const { return _importantDates; }
    const QList<LabGoal>& goals() const { return _goals; }
    const Json& footprintLocations() const { return _footprintLocations; }
    bool footprintPrefilled() const { return _prefilled; }
    const std::optional<Json>& operatesCandidates() const { return _operatesCandidates; }
    const QStringList& connectedProviders() const { return _connectedProviders; }
    const QList<std::pair<QString, QString>>& researchStatuses() const { return _researchStatus; }
    const QList<LabPlanSheet>& planSheets() const { return _planSheets; }
    const QList<LabTrackingSection>& trackingSections() const { return _trackingSections; }
    const QList<LabDecisionGroup>& decisionGroups() const { return _decisionGroups; }
    const QList<LabRulesFlagRow>& rulesFlag() const { return _rulesFlag; }
    const QList<LabRulesSkipRow>& rulesSkip() const { return _rulesSkip; }
    const std::optional<QString>& trackingCommittedAt() const { return _trackingCommittedAt; }
    const std::optional<QString>& decisionsCommittedAt() const { return _decisionsCommittedAt; }

    void applySeed(const Json& seed);

private:
    QString now() const { return isoNow(_clock); }
    Json substepJsonOf(const WalkerPhaseDef& phase);
    int researchPhasePosition() const;
    bool allResearchDone() const;
    void setResearchStatus(const QString& id, const QString& status);
    QStringList oauthProviders(QList<bool>* connected) const;

    UtcClock _clock;
    QString _professionType;
    bool _personaSet = false;
    bool _newFlow = false;
    QList<WalkerPhaseDef> _phases;
    int _phaseIndex = 0;

    // Seeded.
    std::optional<Json> _operatesCandidates;
    Json _subjects = Json::array();
    Json _competitors = Json::array();
    Json _importantDates = Json::array();
    QList<LabGoal> _goals;
    Json _connectionPlanRows = Json::object();
    Json _watchSections = Json::array();
    QList<LabPlanSheet> _planSheets;
    QList<LabRulesFlagRow> _rulesFlag;
    QList<LabRulesSkipRow> _rulesSkip;
    QString _rulesJudgeText;
    QStringList _rulesFloorLabels;
    Json _personaConnections = Json::array();
    Json _researchSubsteps = Json::array();
    QList<std::pair<QString, QString>> _researchStatus; // id, status, in seed order
    Json _ingestionRows = Json::array();
    Json _identityHint = Json::object();
    QList<LabTrackingSection> _trackingSections;
    Json _trackingCatalog = Json::array();
    QString _trackingTimezoneLabel;
    QString _trackingTimezoneIana;
    QList<LabDecisionGroup> _decisionGroups;
    QString _decisionsFloorLabel;
    QStringList _decisionsFloorItems;
    QString _decisionsJudgeText;

    Json _footprintLocations = Json::array();
    bool _prefilled = false;
    QStringList _connectedProviders;

    // Plan outcomes.
    std::optional<Json> _committedWatchRows;
    std::optional<QString> _watchCommittedAt;
    std::optional<QString> _watchActivatedAt;
    std::optional<QString> _connectionPlanAckedAt;
    std::optional<QString> _rulesCommittedAt;
    std::optional<QString> _trackingCommittedAt;
    std::optional<QString> _decisionsCommittedAt;
    QList<std::pair<QString, QString>> _reviewOverrides; // goal id, cron
    bool _activated = false;
    std::optional<QString> _activatedAt;
    std::optional<QString> _brandKitSubmittedAt;
    std::optional<QString> _brandKitId;
    bool _brandKitSkipped = false;
    Json _teamInvites = Json::array();
};

} // namespace onboarding_lab
