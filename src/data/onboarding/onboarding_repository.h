#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>

class DioClient;

// The leader's onboarding on the general API host.
class OnboardingRepository {
public:
    explicit OnboardingRepository(DioClient* client);

    // POST /onboarding/reset: starts onboarding again from its beginning; the
    // new onboarding status (the answer's `data` when it is an object, else
    // the body). A failure is logged ("[OnboardingRepository] Error
    // resetting onboarding: ...") and passed on as it came.
    QCoro::Task<Json> reset() const;

private:
    DioClient* _client;
};
