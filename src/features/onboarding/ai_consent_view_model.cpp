#include "features/onboarding/ai_consent_view_model.h"

#include "base/async.h"
#include "data/account/ai_consent_status.h"

#include <QPointer>

AiConsentViewModel::AiConsentViewModel(
    NavigationContext navigation, OnboardingServices services, QObject* parent)
    : StateViewModel(parent)
    , _navigation(std::move(navigation))
    , _services(std::move(services))
{ }

void AiConsentViewModel::agree()
{
    if (!buttonsEnabled())
        return;
    _state.submission.begin();
    _state.error.reset();
    Q_EMIT changed();
    runDetached(doAgree());
}

QCoro::Task<> AiConsentViewModel::doAgree()
{
    QPointer<AiConsentViewModel> guard(this);
    const OnboardingServices services = _services;
    bool granted = false;
    try {
        const AiConsentStatus status = co_await services.grant();
        if (guard) {
            services.apply(status);
            granted = true;
        }
    } catch (...) { }
    if (!guard)
        co_return;
    if (!granted) {
        _state.submission.set({});
        _state.error = grantFailedText;
        Q_EMIT changed();
        co_return;
    }
    try {
        services.markShown();
    } catch (...) {
        // The marker only spares the leader the page next time.
    }
    bool handedOver = false;
    try {
        const std::optional<SessionContext> session = co_await services.session();
        if (!guard)
            co_return;
        if (session) {
            services.handOverAfterAuth(_navigation, *session);
            handedOver = true;
        }
    } catch (...) { }
    if (!guard)
        co_return;
    if (!handedOver)
        _navigation.navigate(services.homeFor(_navigation));
    if (guard) {
        _state.submission.set({});
        Q_EMIT changed();
    }
}

void AiConsentViewModel::notNow()
{
    if (!buttonsEnabled())
        return;
    _state.signingOut = true;
    _state.error.reset();
    Q_EMIT changed();
    runDetached(doNotNow());
}

QCoro::Task<> AiConsentViewModel::doNotNow()
{
    QPointer<AiConsentViewModel> guard(this);
    const OnboardingServices services = _services;
    try {
        const QString reason = QStringLiteral("ai_consent_gate_sign_out");
        co_await services.runSignOut(reason);
    } catch (...) { }
    if (!guard)
        co_return;
    _navigation.navigate(QStringLiteral("/login"));
    if (guard)
        update(&AiConsentState::signingOut, false);
}

void AiConsentViewModel::openPrivacyPolicy()
{
    const QUrl address = _services.privacyPolicy();
    bool opened = false;
    if (address.isValid() && address.scheme() == u"https") {
        try {
            opened = _services.open(address);
        } catch (...) {
            opened = false;
        }
    }
    if (!opened)
        _services.presenter.error(linkFailedText, QString());
}
