#pragma once

#include "data/onboarding/held_onboarding_transport.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QStringList>

#include <memory>

// Services for the plan-review pages over a fake transport and a hand-driven
// clock: navigations and toasts are recorded, the current path is settable.
struct PlanPageFixture {
    std::shared_ptr<HeldOnboardingTransport> transport = std::make_shared<HeldOnboardingTransport>();
    std::shared_ptr<FakeOnboardingTimers> timers = std::make_shared<FakeOnboardingTimers>();
    QStringList navigations;
    QStringList toasts;
    QString path = QStringLiteral("/onboarding/decisions-plan");

    OnboardingPlanServices services()
    {
        OnboardingPlanServices s;
        auto fake = transport;
        s.planTransport = [fake] { return std::static_pointer_cast<OnboardingTransport>(fake); };
        s.rewriteTransport = s.planTransport;
        s.timers = timers.get();
        s.navigation = [this](QWidget*) {
            NavigationContext c;
            c.mounted = [] { return true; };
            c.windowWidth = [] { return 1280; };
            c.go = [this](const QString& location, const RouteExtra&) { navigations << location; };
            return c;
        };
        s.currentPath = [this](QWidget*) { return path; };
        s.userName = [] { return QStringLiteral("Ada"); };
        s.presenter.toast = [this](ToastVariant, QString title, QString) { toasts << title; };
        return s;
    }

    int count(const QByteArray& method, const QString& requestPath) const
    {
        int n = 0;
        for (const OnboardingRequest& request : transport->requests)
            n += request.method == method && request.path == requestPath ? 1 : 0;
        return n;
    }
};
