#pragma once

#include "navigation/router_leave_check.h"
#include "ui/kit/overlays/elegant_dialogs.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a page with unsaved edits tells its leave guard.
struct LeaveGuardHooks {
    // Whether leaving now would lose edits.
    std::function<bool()> isDirty;
    // Saves the edits; true when they are stored and the page may go. Unset:
    // "Save" is answered like "Discard".
    std::function<QCoro::Task<bool>()> save;
    // Ends the page. Unset: the router pops, else goes to `fallbackRoute`,
    // without asking again.
    std::function<void()> leave;
    // Asks whether to save first. Unset: the kit's unsaved-changes dialog.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>()> ask;
    QString fallbackRoute = QStringLiteral("/profile");
    QString title = QStringLiteral("Unsaved Changes");
    QString message = QStringLiteral("Do you want to save your changes before leaving?");
};

// The one leave step of a page that holds edits. `requestLeave()` leaves at
// once when nothing is dirty; otherwise it asks: "Save" saves and leaves only
// when the save succeeded, "Discard" leaves, "Cancel" or a dismissal stays.
// Put `backStep()` on the page's AppScaffold (its back button, Esc, Alt+Left
// and the mouse's back button reach it); once the page is shown the guard
// also answers the router's leave check, so a navigation from elsewhere asks
// the same question: after "Discard", or a "Save" that succeeded, that
// navigation goes on to where it was headed.
class LeaveGuard : public QObject {
    Q_OBJECT
public:
    LeaveGuard(QWidget* page, LeaveGuardHooks hooks);
    ~LeaveGuard() override;

    QCoro::Task<> requestLeave();
    // Leaves without asking.
    void leaveNow();
    std::function<void()> backStep();

    bool isAsking() const { return _asking; }
    bool hasLeft() const { return _left; }

Q_SIGNALS:
    // Saving was chosen but failed: the page stays.
    void saveFailed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchRouter();
    QCoro::Task<bool> askToLetGo();

    QPointer<QWidget> _page;
    LeaveGuardHooks _hooks;
    RouterLeaveCheck _leaveCheck;
    bool _asking = false;
    bool _left = false;
};
