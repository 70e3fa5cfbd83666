#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// The user closed the web sign-in window before the flow finished.
class WebAuthCancelled : public std::runtime_error {
public:
    WebAuthCancelled();
};

// The web sign-in window gave up waiting for the flow to finish.
class WebAuthTimedOut : public std::runtime_error {
public:
    WebAuthTimedOut();
};

// A window in which the user signs in on a provider's page. The flow ends
// when the page navigates to an address of the callback scheme; that address
// is the result. Implementations never log the callback address (it carries
// tokens).
class WebAuthenticator {
public:
    virtual ~WebAuthenticator() = default;

    // Opens `address` and resolves with the first address whose scheme is
    // `callbackScheme`. Throws WebAuthCancelled when the user closes the
    // window, WebAuthTimedOut after `timeout`, and std::runtime_error when
    // the window cannot be shown.
    virtual QCoro::Task<QUrl> authenticate(QUrl address, QString callbackScheme, std::chrono::seconds timeout)
        = 0;

    // A fresh "state" for one round trip: 32 characters from a
    // cryptographically secure source, drawn from a-z, A-Z and 0-9.
    static QString makeState();
};

// Makes the window for one sign-in. The application installs the real one
// (a web view); tests install their own.
using WebAuthenticatorFactory = std::function<std::unique_ptr<WebAuthenticator>()>;
