#pragma once

#include "auth/navigation_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class AuthService;
class QWidget;

// The sign-in feature's seam: what its view models and pages call besides
// their own widgets. A default-constructed value uses the application's
// shared services; tests replace single members.
struct SignInServices {
    AuthService* auth = nullptr; // null: AuthService::instance()
    // How a page navigates and tells whether it is mounted (the page hands
    // it to its view model); unset: NavigationContext::forWidget.
    std::function<NavigationContext(QWidget* page)> navigation;
    // Asked before the X sign-in opens; false stops it. Unset: go on.
    std::function<QCoro::Task<bool>(QString provider)> providerGuard;
    // Removes the embedded browser's stored sign-in; unset: WindowsAuthWebviewReset::clear.
    std::function<QCoro::Task<>()> clearWebSignInData;
    // Opens an address outside the application; unset: the desktop's browser.
    std::function<bool(const QUrl& url)> openExternal;
    // The pause after a failed session-context attempt of the sign-in page.
    std::chrono::milliseconds sessionRetryPause { 500 };

    AuthService& authService() const;
    NavigationContext navigationFor(QWidget* page) const;
    QCoro::Task<bool> guardProvider(QString provider) const;
    QCoro::Task<> clearWebData() const;
    bool open(const QUrl& url) const;

    // The privacy-policy page of the brand's public web site.
    static QUrl privacyPolicyUrl();
};
