#include "navigation/router_leave_check.h"

RouterLeaveCheck::~RouterLeaveCheck()
{
    if (_router && _page)
        _router->setLeaveCheck(_page, {});
}

bool RouterLeaveCheck::shown(QWidget* page, const Router::LeaveCheck& check)
{
    Router* router = Router::of(page);
    if (!router || router == _router)
        return false;
    if (_router && _page)
        _router->setLeaveCheck(_page, {});
    _router = router;
    _page = page;
    router->setLeaveCheck(page, check);
    return true;
}
