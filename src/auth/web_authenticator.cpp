#include "auth/web_authenticator.h"

WebAuthCancelled::WebAuthCancelled()
    : std::runtime_error("The sign-in window was closed")
{ }

WebAuthTimedOut::WebAuthTimedOut()
    : std::runtime_error("The sign-in window timed out")
{ }
