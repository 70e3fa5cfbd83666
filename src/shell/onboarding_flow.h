#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The walker's state cannot be read in this build (no walker client installed).
class OnboardingWalkerUnavailable : public std::runtime_error {
public:
    OnboardingWalkerUnavailable();
};

// What the onboarding frame asks of the onboarding service layer: the
// walker's order of beats, leaving onboarding and signing out. The
// onboarding feature installs its own implementation with setInstance();
// until then DefaultOnboardingFlow serves.
class OnboardingFlow {
public:
    virtual ~OnboardingFlow() = default;

    // Reads the walker's state from the server and gives the last beat before
    // `beatId` that the user has already been through, or none (also when
    // `beatId` is not in the walker's order). Throws when the state cannot be
    // read.
    virtual QCoro::Task<std::optional<QString>> previousBeatBefore(QString beatId) = 0;
    // The location of a beat's page, or none.
    virtual std::optional<QString> routeForBeat(const QString& beatId) const = 0;
    // Marks onboarding complete on the server with `reason` and refreshes the
    // session context. Throws when the server call fails.
    virtual QCoro::Task<> completeOnboarding(QString reason) = 0;
    // Ends an onboarding rehearsal, if one runs: the onboarding clients use
    // the shared HTTP client again.
    virtual void endRehearsal() = 0;
    // Whether an onboarding rehearsal runs: the onboarding then walks example
    // data opened from the setup lab, and leads back to it.
    virtual bool rehearsing() const { return false; }
    virtual QCoro::Task<> signOut(QString reason) = 0;

    static OnboardingFlow& instance();
    // Null goes back to the default.
    static void setInstance(std::shared_ptr<OnboardingFlow> flow);
};

// The one completion of onboarding (onboarding::completeOnboarding: PUT
// "/onboarding/complete" with {"reason"} and a session-context refresh whose
// failure is only logged), and the authentication service's
// sign-out. It knows no walker: previousBeatBefore() throws
// OnboardingWalkerUnavailable and routeForBeat() gives none, so the frame's
// back step leaves the back button in place. There is no rehearsal to end.
class DefaultOnboardingFlow : public OnboardingFlow {
public:
    QCoro::Task<std::optional<QString>> previousBeatBefore(QString beatId) override;
    std::optional<QString> routeForBeat(const QString& beatId) const override;
    QCoro::Task<> completeOnboarding(QString reason) override;
    void endRehearsal() override { }
    QCoro::Task<> signOut(QString reason) override;
};

class OnboardingTransport;

// The walker's flow, installed by the walker's module: the previous beat from
// a fresh read of the walker state (on the rehearsal override while one is
// set), the route table of the 22 beats, the one completion call on the
// shared client (during a rehearsal the rehearsal's own completion, after
// which the rehearsal ends), ending a rehearsal (the onboarding client override and the
// OAuth connection lists' override are cleared) and the sign-out.
class WalkerOnboardingFlow : public OnboardingFlow {
public:
    // What the flow reaches; each is taken when it is used. Unset members
    // take the application's: the walker's and the shared client's
    // transports, the authentication service's session refresh and sign-out.
    struct Seams {
        std::function<std::shared_ptr<OnboardingTransport>()> walkerTransport;
        std::function<std::shared_ptr<OnboardingTransport>()> sharedTransport;
        std::function<QCoro::Task<>()> refreshSession;
        std::function<QCoro::Task<>(QString)> signOut;
    };

    WalkerOnboardingFlow();
    explicit WalkerOnboardingFlow(Seams seams);

    QCoro::Task<std::optional<QString>> previousBeatBefore(QString beatId) override;
    std::optional<QString> routeForBeat(const QString& beatId) const override;
    QCoro::Task<> completeOnboarding(QString reason) override;
    void endRehearsal() override;
    bool rehearsing() const override;
    QCoro::Task<> signOut(QString reason) override;

private:
    Seams _seams;
};
