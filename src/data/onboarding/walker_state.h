#pragma once

#include "base/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The server-held onboarding walker as one read of GET /onboarding/state
// gives it. Every read fails with json::TypeError when a key holds a value of
// another kind than it allows (list elements of another kind are dropped,
// research entries that are no object skipped).

// What a substep is: a question the walker page shows as a card, a research
// piece for the research page, or a whole beat with a page of its own.
enum class WalkerSubstepKind { module, research, meta };

struct WalkerCurrentSubstep {
    QString moduleId; // for kind meta: the beat id
    QString substepId;
    WalkerSubstepKind kind = WalkerSubstepKind::meta; // "module", "research"; anything else meta
    QString answerType = QStringLiteral("text");
    std::optional<QString> title;
    std::optional<QString> description;
    Json config = Json::object();

    // `moduleId` and `substepId` are required.
    static WalkerCurrentSubstep fromJson(const Json& object);
};

struct WalkerProgress {
    qint64 completed = 0; // reals cut toward zero
    qint64 total = 0;

    static WalkerProgress fromJson(const Json& object);
};

struct ResearchPieceStatus {
    QString status;
    std::optional<QString> source;
    std::optional<QString> content;

    // "COMPLETED" or "SKIPPED", exactly.
    bool isTerminal() const;
    bool isAnsweredViaInterview() const; // source "qa_interview"

    static ResearchPieceStatus fromJson(const Json& object);
};

struct WalkerState {
    std::optional<WalkerCurrentSubstep> currentSubstep; // none: the walk is over
    // Research piece id to its status, in the reply's order.
    QList<QPair<QString, ResearchPieceStatus>> researchStatuses;
    WalkerProgress progress;
    std::optional<QString> researchOutcome;
    bool personaSet = true; // only an explicit false means not set
    QStringList beatOrder;
    QStringList revisitableBeats;

    const ResearchPieceStatus* researchStatus(const QString& pieceId) const;
    // The last beat before `beat` in the walking order that may be
    // revisited; none when `beat` is not in the order or none before it is.
    std::optional<QString> previousBeatBefore(const QString& beat) const;
    // The progress as it stood on `beat`'s page: for a beat the walk has
    // passed (earlier in the order than the current substep's beat), the
    // units of the beats between them less (one a beat, one a research
    // piece for the research beat), so a page opened again counts its own
    // step; for any other beat the progress unchanged.
    WalkerProgress progressAtBeat(const QString& beat) const;

    static WalkerState fromJson(const Json& object);
};

// The rule behind WalkerState::previousBeatBefore, on plain lists.
std::optional<QString> previousBeatBefore(
    const QStringList& beatOrder, const QStringList& revisitableBeats, const QString& beat);

// One of the walker's 22 beats: its id, the route of its page and the
// substep id its page commits through the generic substep commit (null
// where the page closes the beat by calls of its own; the research beat
// commits the piece's own id).
struct WalkerBeat {
    const char* id;
    const char* route;
    const char* committedSubstep;
};

inline constexpr WalkerBeat walkerBeats[] = {
    { "intro", "/onboarding/persona-pick", nullptr },
    { "connect", "/onboarding/connect", "connect" },
    { "research", "/onboarding/research", nullptr },
    { "module-picker", "/onboarding/module-picker", "picker" },
    { "footprint", "/onboarding/footprint", "locations" },
    { "cards", "/onboarding/area-cards", nullptr },
    { "team-invites", "/onboarding/team-invites", nullptr },
    { "review-plan", "/onboarding/review-plan", nullptr },
    { "achievement-proposal", "/onboarding/achievement-proposal", "pick" },
    { "conditional-connect", "/onboarding/conditional-connect", "pick" },
    { "subjects", "/onboarding/subjects", "pick" },
    { "competitors", "/onboarding/competitors", "confirm" },
    { "important-dates", "/onboarding/important-dates", "confirm" },
    { "goal-proposal", "/onboarding/goals", "pick" },
    { "strategize", "/onboarding/strategize", nullptr },
    { "connection-plan", "/onboarding/connection-plan", nullptr },
    { "watch-plan", "/onboarding/watch-plan", nullptr },
    { "plan-sheets", "/onboarding/plan-sheets", nullptr },
    { "rules-plan", "/onboarding/rules-plan", nullptr },
    { "brand-kit", "/onboarding/brand-kit", nullptr },
    { "tracking-plan", "/onboarding/tracking-plan", nullptr },
    { "decisions-plan", "/onboarding/decisions-plan", nullptr },
};

// The route of a beat's page; none for any other id (the empty one too).
std::optional<QString> routeForBeat(const QString& beatId);
// The substep a beat's page commits, or none (see WalkerBeat).
std::optional<QString> substepCommittedByBeat(const QString& beatId);
