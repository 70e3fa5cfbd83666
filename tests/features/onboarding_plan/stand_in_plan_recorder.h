#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"
#include "recording_navigation.h"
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
        s.navigation = [this](QWidget*) { return recordingNavigation(navigations); };
        s.currentPath = [this](QWidget*) { return path; };
        s.userName = [] { return QStringLiteral("Olivia"); };
        s.presenter.toast = [](ToastVariant, QString, QString) {};
        return s;
    }
};
