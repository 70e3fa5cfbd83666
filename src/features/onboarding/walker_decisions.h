#pragma once

#include "base/json.h"
#include "data/onboarding/walker_state.h"
#include "features/onboarding/category_review.h"
#include "features/onboarding/substep_registry.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

// The walker page's choices as pure functions of the walker state.
namespace walker {

// What a successful read leads to.
enum class NextStep {
    complete, // no substep left: complete onboarding
    personaPick, // the persona is not set
    handOver, // the substep belongs to a step page (route)
    show, // the page shows the substep itself
};

struct ReadDecision {
    NextStep step = NextStep::show;
    std::optional<QString> route; // for handOver (and personaPick)
};

inline const QString completeRoute = QStringLiteral("/onboarding/complete");
inline const QString personaPickRoute = QStringLiteral("/onboarding/persona-pick");
inline const QString researchRoute = QStringLiteral("/onboarding/research");
inline const QString walkerRoute = QStringLiteral("/onboarding/walker");

// Research: the research page; meta: the beat's page (none for a beat this
// build does not know); module: none.
std::optional<QString> handOverRoute(const WalkerCurrentSubstep& substep);
ReadDecision afterRead(const WalkerState& state);

// The configuration and answer type of a module substep: the inner `config`
// object when there is one (its non-empty `answerType` replacing the
// substep's own).
struct ResolvedModule {
    QString answerType;
    Json config = Json::object();
};
ResolvedModule resolveModule(const WalkerCurrentSubstep& substep);

// What the substep view shows.
enum class Rendering {
    categoryReview,
    research,
    introExplainer,
    skeleton, // a hand-over is pending
    unknownBanner,
    moduleCard,
};

struct RenderDecision {
    Rendering rendering = Rendering::skeleton;
    // The slot's key: the widget is kept while its key stays the same.
    QString key;
    QString title; // research: the title or "Tell us about you"; intro: or "Introduction"
    std::optional<SubstepDescriptor> descriptor; // moduleCard
    QString debugLine; // unknownBanner: written once to the debug output
};
RenderDecision renderFor(const WalkerCurrentSubstep& substep, bool reviewsPending);

// The reviews a commit's reply asks for: the objects of `categoryInferences`
// whose `needsConfirmation` is the literal true and that read as a review.
QList<PendingCategoryReview> pendingCategoryReviews(const Json& reply);

// What the leader is told on leaving the walk for now while it waits on a
// step that can be given later (a pasted key, a file): the title names the
// step passed over, the message where to give it. None for any other step.
struct SkipNoticeText {
    QString title;
    QString message;
};
std::optional<SkipNoticeText> skipNoticeFor(const WalkerCurrentSubstep& substep);

// What the error view says after a failed commit: the server's own words
// when it refused the answer (400, 409 or 422 with a message, such as a key
// it did not accept), else `fallback`.
QString commitFailureText(const std::exception_ptr& failure, const QString& fallback);

} // namespace walker
