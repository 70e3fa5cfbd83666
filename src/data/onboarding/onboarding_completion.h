#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class OnboardingTransport;

namespace onboarding {

// Fetches the signed-in user's session context again (the authentication
// service's fetchSessionContext).
using SessionRefresh = std::function<QCoro::Task<>()>;

// The one completion of onboarding, shared by the onboarding frame's flows
// and the step-based client: PUT "/onboarding/complete" with {"reason"},
// then the session refresh, whose failure is only logged ("[OnboardingRepository]
// Session refresh after completion failed: ..."). Gives the reply's payload:
// its "data" when that is an object, else the body, else an empty object. A
// failed PUT is logged ("[OnboardingRepository] Error completing onboarding:
// ...") and passed on as it came, without a refresh.
QCoro::Task<Json> completeOnboarding(OnboardingTransport& transport, QString reason, SessionRefresh refresh);

} // namespace onboarding
