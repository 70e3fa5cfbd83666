#include "shell/onboarding_skip_action.h"

#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "shell/onboarding_flow.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>

#include <chrono>

namespace {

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

QList<ElegantPopupItem<OnboardingSkipAction::Choice>> OnboardingSkipAction::menuItems()
{
    // The menu is built from this table and the tapped row comes back as its
    // choice; sign-out sits below a divider in the warning colour.
    struct Row {
        Choice choice;
        const char* label;
        bool destructive;
    };
    static constexpr Row rows[] {
        { Choice::skipForNow, "Skip for now", false },
        { Choice::dontShowAgain, "Don't show again", false },
        { Choice::alreadyFinished, "I finished this already", false },
        { Choice::signOut, "Sign out", true },
    };
    QList<ElegantPopupItem<Choice>> items;
    for (const Row& row : rows) {
        ElegantPopupItem<Choice> item { row.choice, QString::fromUtf8(row.label) };
        item.dividerBefore = row.destructive;
        item.destructive = row.destructive;
        items << item;
    }
    return items;
}

void OnboardingSkipAction::openMenu()
{
    if (_busy)
        return;
    QPointer<OnboardingSkipAction> self(this);
    _menu = showElegantPopup<Choice>(this, menuItems(), [self](Choice choice) {
        if (self)
            self->choose(choice);
    });
}

void OnboardingSkipAction::choose(Choice choice)
{
    switch (choice) {
    case Choice::skipForNow:
        skipForNow();
        return;
    case Choice::dontShowAgain:
        runDetached(completeAndLeave(QStringLiteral("user_skipped")));
        return;
    case Choice::alreadyFinished:
        runDetached(completeAndLeave(QStringLiteral("user_already_done")));
        return;
    case Choice::signOut:
        runDetached(signOutUser());
        return;
    }
}

void OnboardingSkipAction::skipForNow()
{
    const std::optional<SkipNotice> notice = _notice ? _notice() : std::nullopt;
    // The toast stack belongs to the window, so the notice outlives the page.
    const QPointer<QWidget> window(this->window());
    OnboardingFlow::instance().endRehearsal();
    goHome();
    if (notice && window)
        showInfo(window, notice->title, notice->message);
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
