#pragma once

#include "auth/navigation_context.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/onboarding/onboarding_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct AiConsentState {
    // The consent's save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool signingOut = false;
    std::optional<QString> error;

    friend bool operator==(const AiConsentState&, const AiConsentState&) = default;
};

// The consent gate: "Agree and continue" records the consent and goes on
// into the application; "Not now" signs the user out. The privacy link opens
// only an https address.
class AiConsentViewModel : public StateViewModel<AiConsentState> {
    Q_OBJECT
public:
    static inline const QString grantFailedText
        = QStringLiteral("Couldn't save that. Try again in a moment.");
    static inline const QString linkFailedText = QStringLiteral("Could not open link");

    AiConsentViewModel(NavigationContext navigation, OnboardingServices services, QObject* parent = nullptr);

    void agree();
    void notNow();
    void openPrivacyPolicy();
    bool buttonsEnabled() const { return !_state.saving() && !_state.signingOut; }

private:
    QCoro::Task<> doAgree();
    QCoro::Task<> doNotNow();

    NavigationContext _navigation;
    OnboardingServices _services;
};
