#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QStringList>

// The plan beats' services for a test against the stand-in: fake timers, the
// navigations asked for and the path the beat reads as current, on the
// application's own clients.
struct StandInPlanRecorder {
    FakeOnboardingTimers timers;
    QStringList navigations;
    QString path;

    OnboardingPlanServices services()
    {
        OnboardingPlanServices s;
        s.timers = &timers;
        s.navigation = [this](QWidget*) {
            NavigationContext c;
            c.mounted = [] { return true; };
            c.windowWidth = [] { return 1280; };
            c.go = [this](const QString& location, const RouteExtra&) { navigations << location; };
            return c;
        };
        s.currentPath = [this](QWidget*) { return path; };
        s.userName = [] { return QStringLiteral("Olivia"); };
        s.presenter.toast = [](ToastVariant, QString, QString) {};
        return s;
    }
};
