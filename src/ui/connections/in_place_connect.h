#pragma once

#include "data/connections/oauth_connect_target.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// Runs the OAuth connect of `target` where the calling card stands, without
// toasts or follow-up pages (the caller words the result): the consent in
// the web sign-in window, then, while `context` is still shown, the asset
// picker when the account waits for its pages. `onPendingSelection` runs
// (not awaited) before the picker when the callback says a choice is
// pending. A closed window gives `cancelled`; any other failure, a refused
// callback (not our state) or a failed callback gives `failed`.
QCoro::Task<InPlaceConnectResult> runInPlaceConnect(
    const QWidget* context, OAuthConnectTarget target, std::function<void()> onPendingSelection = {});

// Every X sign-in or connect passes here first: it stops the connect when
// the X app would capture the X sign-in redirect (never on the desktop; the
// check is a seam) and then offers the hand-off sheet.
class XLinkHijackGuard {
public:
    // True when the caller may go on, false when it must stop.
    static QCoro::Task<bool> guardOrProceed(const QWidget* context, QString provider);
};
