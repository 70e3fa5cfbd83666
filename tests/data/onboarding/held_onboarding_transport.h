#pragma once

#include "data/onboarding/fake_onboarding_transport.h"

#include <QCoro/QCoroTimer>

#include <chrono>

// The fake transport with a latch: while `held` is set a request waits
// (checking every few milliseconds) before it is answered from the table, so
// that a test can delete its page while the request is in flight.
class HeldOnboardingTransport : public FakeOnboardingTransport {
public:
    bool held = false;
    int waiting = 0;

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        ++waiting;
        while (held)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --waiting;
        co_return co_await FakeOnboardingTransport::send(std::move(request));
    }
};
