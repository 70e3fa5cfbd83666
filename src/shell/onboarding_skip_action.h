#pragma once

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/overlays/elegant_popup.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The "Onboarding options" button of the onboarding frame: a menu that lets
// the user leave onboarding for now, leave it for good ("user_skipped" or
// "user_already_done"), or sign out. While a completion or sign-out runs the
// button is disabled; once one succeeded it stays so, since the page is
// replaced.
class OnboardingSkipAction : public ElegantIconButton {
    Q_OBJECT
public:
    enum class Choice { skipForNow, dontShowAgain, alreadyFinished, signOut };
    Q_ENUM(Choice)

    explicit OnboardingSkipAction(QWidget* parent = nullptr);

    // The menu's entries, in this order; sign-out below a divider in the
    // warning colour.
    static QList<ElegantPopupItem<Choice>> menuItems();

    bool isBusy() const { return _busy; }
    // Opens the menu under the button.
    void openMenu();
    const ElegantPopupHandle& menuHandle() const { return _menu; }
    // What a menu entry does.
    void choose(Choice choice);

    // A notice told once home after "Skip for now": what the leader passed
    // over and where to give it later.
    struct SkipNotice {
        QString title;
        QString message;
    };
    // Asked when "Skip for now" is chosen; a page whose step can be given
    // later sets it (none: nothing is told).
    void setSkipNotice(std::function<std::optional<SkipNotice>()> notice) { _notice = std::move(notice); }

private:
    void skipForNow();
    QCoro::Task<> completeAndLeave(QString reason);
    QCoro::Task<> signOutUser();
    void goHome();
    void setBusy(bool busy);

    ElegantPopupHandle _menu;
    bool _busy = false;
    std::function<std::optional<SkipNotice>()> _notice;
};
