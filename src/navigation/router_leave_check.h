#pragma once

#include "navigation/router.h"

#include <QPointer>

// A page's leave check kept on the router the page is shown under: shown
// under another router, the check moves there; it is taken off with the page.
class RouterLeaveCheck {
public:
    RouterLeaveCheck() = default;
    ~RouterLeaveCheck();
    RouterLeaveCheck(const RouterLeaveCheck&) = delete;
    RouterLeaveCheck& operator=(const RouterLeaveCheck&) = delete;

    // From the page's showEvent: registers `check` with the page's router
    // unless that router has it already. True when it was registered now.
    bool shown(QWidget* page, const Router::LeaveCheck& check);

private:
    QPointer<Router> _router;
    QPointer<QWidget> _page;
};
