#include "account_state/auth_state.h"

void AuthState::setAuthenticated(bool value)
{
    if (value == _isAuthenticated)
        return;
    _isAuthenticated = value;
    Q_EMIT changed();
}

AuthState& authState()
{
    static AuthState* state = new AuthState;
    return *state;
}
