#pragma once

#include "base/loadable.h"
#include "data/onboarding/walker_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// How a beat page treats a walker whose current substep belongs to another
// module.
enum class BeatModulePolicy {
    redirectWhenForeign, // back to the walker after the first frame
    beatSubstepWhenForeign, // the beat's own substep (revisiting); none: back to the walker
};

// Where the frame's back control goes.
enum class BeatBackMode {
    walker, // "/onboarding/walker"
    previousBeat, // the walker's previous revisitable beat before the page's beat
};

// One beat page's fixed choices.
struct BeatPagePolicy {
    QString route;
    QString beatId;
    QString moduleId;
    QString substepId;
    BeatModulePolicy modules = BeatModulePolicy::redirectWhenForeign;
    BeatBackMode back = BeatBackMode::walker;
    QString savingLabel; // "Saving..." or "Saving…", as each page writes it
};

namespace beat_pages {
// The policy table of the discovery beat pages.
const QList<BeatPagePolicy>& policies();
// The row of a beat id (must exist).
const BeatPagePolicy& policyFor(const QString& beatId);
inline const QString walkerRoute = QStringLiteral("/onboarding/walker");
// The substep a beat of module `moduleId` opens on: the walker's `current`
// one while the walker is on that module, else the beat's own substep (the
// walk is past the beat, Back from a later page), so the page opens again
// rather than sending the leader forward to the walker's current beat.
// Nothing when neither is there.
QCoro::Task<std::optional<WalkerCurrentSubstep>> openingSubstep(
    OnboardingWalkerApi api, std::optional<WalkerCurrentSubstep> current, QString moduleId);
// Whether the walker takes over from the beat of module `moduleId`: the
// walker is on a substep and `opening` (from openingSubstep()) is none of
// the beat's.
bool walkerTakesOver(
    const WalkerState& walker, const std::optional<WalkerCurrentSubstep>& opening, const QString& moduleId);
} // namespace beat_pages

// The load, save and hand-back of one beat page, without widgets: reads the
// walker state, applies the page's module policy, hands the chosen
// substep's configuration to the page (which reads it, throwing on a value of
// the wrong kind) and keeps the load's state and whether the page has
// anything to show; commits once at a time and returns to the walker.
class BeatPageModel : public QObject {
    Q_OBJECT
public:
    struct Calls {
        // Goes to a route; the page's navigation.
        std::function<void(const QString& route)> go;
        // Runs `fn` after the current frame; unset: at once.
        std::function<void(std::function<void()> fn)> afterFrame;
    };
    // Reads the chosen substep's configuration (an empty object without a
    // substep); answers whether there is anything to show. May throw.
    using Configure
        = std::function<bool(const Json& config, const std::optional<WalkerCurrentSubstep>& substep)>;

    BeatPageModel(BeatPagePolicy policy, OnboardingWalkerApi api, Calls calls, Configure configure,
        QObject* parent = nullptr);

    const BeatPagePolicy& policy() const { return _policy; }
    const OnboardingWalkerApi& api() const { return _api; }
    // The walker's read: loading until it settles (a load that leaves for
    // the walker never does), failed with the failure's text.
    const LoadState& load() const { return _load; }
    bool loading() const { return !_load.isSettled(); }
    // Whether the page has something to show: the configuration's answer,
    // or what the page set since.
    bool hasContent() const { return _hasContent; }
    bool saving() const { return _submission.isLoading(); }
    bool redirecting() const { return _redirecting; }
    const std::optional<WalkerProgress>& progress() const { return _progress; }
    // `idle` while not saving, else the page's saving text.
    QString label(const QString& idle) const { return _submission.isLoading() ? _policy.savingLabel : idle; }
    // A page with content keeps it shown under a later failed reload.
    void setHasContent(bool has) { _hasContent = has; }

    QCoro::Task<> bootstrap();
    // Commits `outputs` to the page's substep; refused while saving (false).
    // Success goes to the walker (saving stays set); a failure clears saving
    // and answers false with the failure's text in lastCommitError().
    QCoro::Task<bool> commit(Json outputs);
    QCoro::Task<bool> commitSkip() { return commit(Json { { "skipped", true } }); }
    const std::optional<QString>& lastCommitError() const { return _commitError; }

Q_SIGNALS:
    void changed();

private:
    void redirect();

    BeatPagePolicy _policy;
    OnboardingWalkerApi _api;
    Calls _calls;
    Configure _configure;
    LoadOnly _load;
    // The save on its way.
    LoadOnly _submission;
    bool _redirecting = false;
    bool _hasContent = false;
    std::optional<QString> _commitError;
    std::optional<WalkerProgress> _progress;
};
