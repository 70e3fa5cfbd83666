#pragma once

#include <QObject>

// The application-wide signed-in notifier the router refreshes on.
// `postAuthInProgress` is a plain flag: the sign-in pages set it while they
// route the user themselves after a sign-in, and the redirect leaves a
// signed-in user on "/login" meanwhile.
class AuthState : public QObject {
    Q_OBJECT
public:
    bool isAuthenticated() const { return _isAuthenticated; }
    // Notifies only when the value changes.
    void setAuthenticated(bool value);

    bool postAuthInProgress = false;

Q_SIGNALS:
    void changed();

private:
    bool _isAuthenticated = false;
};

// The one global instance, created on first use with both flags false.
AuthState& authState();
