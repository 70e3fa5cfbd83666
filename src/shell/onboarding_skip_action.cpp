#include "shell/onboarding_skip_action.h"

#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "shell/onboarding_flow.h"
#include "shell/shell_routing.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>

#include <chrono>

namespace {

using ShellRouting::routerFor;

void showErrorToast(const QWidget* context, const QString& title)
{
    ToastOptions options;
    options.variant = ToastVariant::error;
    options.duration = std::chrono::seconds(4);
    showToast(context, title, options);
}

} // namespace

OnboardingSkipAction::OnboardingSkipAction(QWidget* parent)
    : ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Onboarding options"), parent, [] {
        ElegantIconButtonStyle style;
        style.size = 36;
        style.glyph = 18;
        return style;
    }())
{
    setObjectName(QStringLiteral("onboardingSkipAction"));
    connect(this, &ElegantIconButton::activated, this, &OnboardingSkipAction::openMenu);
}

QList<ElegantPopupItem<QString>> OnboardingSkipAction::menuItems()
{
    ElegantPopupItem<QString> skip { QStringLiteral("skip_now"), QStringLiteral("Skip for now") };
    ElegantPopupItem<QString> dontShow { QStringLiteral("dont_show"), QStringLiteral("Don't show again") };
    ElegantPopupItem<QString> finished { QStringLiteral("finished"),
        QStringLiteral("I finished this already") };
    ElegantPopupItem<QString> signOut { QStringLiteral("sign_out"), QStringLiteral("Sign out") };
    signOut.dividerBefore = true;
    signOut.destructive = true;
    return { skip, dontShow, finished, signOut };
}

void OnboardingSkipAction::openMenu()
{
    if (_busy)
        return;
    QPointer<OnboardingSkipAction> self(this);
    _menu = showElegantPopup<QString>(this, menuItems(), [self](const QString& value) {
        if (self)
            self->choose(value);
    });
}

void OnboardingSkipAction::choose(const QString& value)
{
    if (value == QLatin1String("skip_now"))
        skipForNow();
    else if (value == QLatin1String("dont_show"))
        runDetached(completeAndLeave(QStringLiteral("user_skipped")));
    else if (value == QLatin1String("finished"))
        runDetached(completeAndLeave(QStringLiteral("user_already_done")));
    else if (value == QLatin1String("sign_out"))
        runDetached(signOutUser());
}

void OnboardingSkipAction::skipForNow()
{
    OnboardingFlow::instance().endRehearsal();
    goHome();
}

QCoro::Task<> OnboardingSkipAction::completeAndLeave(QString reason)
{
    if (_busy)
        co_return;
    setBusy(true);
    QPointer<OnboardingSkipAction> guard(this);
    bool failed = false;
    try {
        co_await OnboardingFlow::instance().completeOnboarding(reason);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        setBusy(false);
        showErrorToast(this, QStringLiteral("Could not update onboarding. Please try again."));
        co_return;
    }
    OnboardingFlow::instance().endRehearsal();
    goHome();
}

QCoro::Task<> OnboardingSkipAction::signOutUser()
{
    if (_busy)
        co_return;
    setBusy(true);
    QPointer<OnboardingSkipAction> guard(this);
    OnboardingFlow::instance().endRehearsal();
    bool failed = false;
    try {
        co_await OnboardingFlow::instance().signOut(QStringLiteral("user_onboarding_menu"));
    } catch (const std::exception&) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        setBusy(false);
        showErrorToast(this, QStringLiteral("Could not sign out. Please try again."));
        co_return;
    }
    if (Router* router = routerFor(this))
        router->go(QStringLiteral("/login"));
}

void OnboardingSkipAction::goHome()
{
    const QString home
        = RoleBasedNavigation::homeForWidth(static_cast<int>(ResponsiveUtils::windowWidth(this)));
    if (Router* router = routerFor(this))
        router->go(home);
}

void OnboardingSkipAction::setBusy(bool busy)
{
    _busy = busy;
    setEnabled(!busy);
}
