#pragma once

#include "platform/web_authenticator.h"

#include <QString>
#include <QUrl>

#include <memory>

class WebAuthView;

// The web sign-in window: an embedded web view that shows the provider's
// pages and ends the flow when a page navigates to the callback scheme. The
// browser data (cookies, stored sign-in) lives in
// WindowsAuthWebviewReset::dataFolder(), a folder private to the user, which
// WindowsAuthWebviewReset::clear() removes.
//
// The web view lives in a module of its own that is loaded on the first
// sign-in, so that the web engine is neither linked into the application
// nor loaded at start-up. Install factory() with
// AuthService::setWebAuthenticatorFactory().
class WebAuthWindow : public WebAuthenticator {
public:
    WebAuthWindow();
    ~WebAuthWindow() override;

    // One flow per window; a second call throws std::runtime_error. Throws
    // std::runtime_error too when the module cannot be loaded.
    QCoro::Task<QUrl> authenticate(
        QUrl address, QString callbackScheme, std::chrono::seconds timeout) override;

    static WebAuthenticatorFactory factory();

    // Where the module is looked for: beside the executable, then where the
    // build put it.
    static QStringList moduleCandidates();

private:
    std::unique_ptr<WebAuthView> _view;
    bool _used = false;
};
