#pragma once

#include "auth/navigation_context.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding/category_review.h"
#include "features/onboarding/onboarding_services.h"
#include "features/onboarding/substep_registry.h"
#include "features/onboarding/walker_decisions.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

struct WalkerPageState {
    std::optional<WalkerState> walker; // the last state read
    // The read of the walker state; its failure keeps the last state read.
    LoadOnly load;
    // Why the last commit or the completion did not go through (cleared
    // by the next read).
    std::optional<QString> stepError;
    bool busy = false; // a read, a commit or the completion is under way
    // Back leads somewhere: a state is held whose current beat has an
    // earlier revisitable beat with a page. Hidden until the first read.
    bool backAvailable = false;
    QList<PendingCategoryReview> reviews;
    int commits = 0; // successful commits (a card is made afresh after each)

    // What the error view says: the read's failure, else the step's.
    std::optional<QString> shownError() const
    {
        if (load.hasFailed())
            return load.error();
        return stepError;
    }
};

enum class WalkerView { loading, substep, error };

// The walker page's state: it reads the walker state, hands the leader over
// to the page of the current beat (or the persona pick, or completes the
// walk), commits what a card hands back and reads again. The server alone
// moves the walk on.
class WalkerViewModel : public StateViewModel<WalkerPageState> {
    Q_OBJECT
public:
    static inline const QString commitFailedText
        = QStringLiteral("Could not save your changes. Tap Retry to try again.");
    static inline const QString completionFailedText
        = QStringLiteral("Could not finish setting up. Tap Retry to try again.");

    WalkerViewModel(NavigationContext navigation, OnboardingServices services, QObject* parent = nullptr);

    const OnboardingWalkerApi& api() const { return _api; }

    // The first read.
    void start();
    // "Retry": reads again (a failed commit is not sent again).
    void retry();
    // A card's (or the banner's) answer.
    void commit(const SubstepResult& result);
    // The intro explainer's "Let's go".
    void introContinue();
    // The unknown-substep banner's "Skip for now".
    void skipUnknown();
    // Every category review has been resolved.
    void reviewsResolved();
    // The frame's back and the window's back request.
    void back();

    WalkerView view() const;
    // What the substep view shows (only while it is the view).
    std::optional<walker::RenderDecision> rendering() const;
    const WalkerCurrentSubstep* currentSubstep() const;
    // The page of the revisitable beat before the current one, if any.
    std::optional<QString> backRoute() const;

private:
    QCoro::Task<> doRefresh();
    QCoro::Task<> doComplete();
    QCoro::Task<> doCommit(SubstepResult result);
    QCoro::Task<> doIntro();
    void navigateAfterFrame(const QString& route);

    NavigationContext _navigation;
    OnboardingServices _services;
    OnboardingWalkerApi _api;
    QString _lastDebugLine;
};
