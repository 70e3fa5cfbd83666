#include "data/onboarding/onboarding_completion.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/planning_client.h"

namespace onboarding {

QCoro::Task<Json> completeOnboarding(OnboardingTransport& transport, QString reason, SessionRefresh refresh)
{
    Json body = Json::object();
    body["reason"] = json::toStd(reason);
    std::exception_ptr failure;
    Json payload;
    try {
        auto call = transport.put(QStringLiteral("/onboarding/complete"), std::move(body));
        const OnboardingAnswer answer = co_await std::move(call);
        payload = envelope::dataOrBodyOrEmpty(answer.body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        debugPrint(QStringLiteral("[OnboardingRepository] Error completing onboarding: ")
            + describeException(failure));
        std::rethrow_exception(failure);
    }
    std::exception_ptr refreshFailure;
    try {
        if (refresh) {
            auto refreshing = refresh();
            co_await std::move(refreshing);
        }
    } catch (...) {
        refreshFailure = std::current_exception();
    }
    if (refreshFailure)
        debugPrint(QStringLiteral("[OnboardingRepository] Session refresh after completion failed: ")
            + describeException(refreshFailure));
    co_return payload;
}

} // namespace onboarding
