#pragma once

#include "data/connections/oauth_connection_service.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The "Sync now" and "Reconnect" of one connected account, shared by the
// account rows of the manage accounts sheet and the connection settings
// page. Each shows its own toasts; the caller keeps its busy flags and runs
// its reload after a success. Once `owner` is gone nothing is shown and
// `gone` is returned.
enum class AccountActionEnd {
    gone, // the owner went away while the call ran
    succeeded,
    failed, // an error toast was shown
    cancelled, // the web sign-in was cancelled: nothing was shown
};

namespace account_actions {

// Sends the sync through `syncNow`; "I'm pulling the latest now" on
// success, "I couldn't kick off a sync" on failure.
QCoro::Task<AccountActionEnd> syncNow(QPointer<QObject> owner, std::function<QCoro::Task<>(QString)> sync,
    FeaturePresenter presenter, QString connectionId);

struct ReconnectCalls {
    std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)> connect;
    // Runs after a successful connect, before "Back online" (the asset
    // picker offer); unset: none.
    std::function<QCoro::Task<>(OAuthConnectResult callback)> followUp;
    // Called once the connect has returned (or failed) while the owner lives.
    std::function<void()> connectEnded;
    FeaturePresenter presenter;
};

// Runs the OAuth connect again for the provider. "Back online" on success
// (after the follow-up); a cancelled sign-in (its message or error text
// holding "CANCELED" or "cancelled") is silent; any other end shows
// "Reconnect didn't complete".
QCoro::Task<AccountActionEnd> reconnect(
    QPointer<QObject> owner, ReconnectCalls calls, QString provider, std::optional<QString> product);

// True for a sign-in message or error text that says it was cancelled.
bool isCancelledText(const QString& text);

} // namespace account_actions
