#pragma once

#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding/onboarding_services.h"
#include "recording_navigation.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

// Services for the onboarding pages over a fake transport: navigations and
// debug lines are recorded, a frame runs its work at once.
struct OnboardingFixture {
    std::shared_ptr<FakeOnboardingTransport> transport = std::make_shared<FakeOnboardingTransport>();
    QStringList navigations;
    QList<RouteExtra> extras;
    QStringList debugLines;
    bool mounted = true;

    OnboardingServices services()
    {
        OnboardingServices s;
        auto fake = transport;
        s.walkerApi
            = [fake] { return OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(fake)); };
        s.teamInvitesTransport = [fake] { return std::static_pointer_cast<OnboardingTransport>(fake); };
        s.navigation = [this](QWidget*) { return context(); };
        s.afterFrame = [](std::function<void()> fn) { fn(); };
        s.debugLine = [this](const QString& line) { debugLines << line; };
        s.pickedPersona = [] { return std::nullopt; };
        s.userName = [] { return QStringLiteral("Ada"); };
        s.homeRoute = [](const NavigationContext&) { return QStringLiteral("/dashboard"); };
        return s;
    }

    NavigationContext context()
    {
        return recordingNavigation(navigations, &extras, [this] { return mounted; });
    }
};

inline Json moduleSubstep(const char* answerType, Json config = Json::object())
{
    return Json { { "moduleId", "brand" }, { "substepId", "tone" }, { "kind", "module" },
        { "answerType", answerType }, { "title", "Your tone" }, { "config", config } };
}

inline Json stateWith(const Json& substep, bool personaSet = true)
{
    return Json { { "currentSubstep", substep }, { "personaSet", personaSet },
        { "progress", { { "completed", 2 }, { "total", 10 } } },
        { "beatOrder", Json::array({ "intro", "connect", "brand" }) },
        { "revisitableBeats", Json::array({ "intro", "connect" }) } };
}

// The place a page opened in place of another arrives in: a window showing a
// page whose button (named `button`) holds the focus, the last input a key.
struct PageInPlace {
    QWidget window;
    QStackedLayout* pages = new QStackedLayout(&window);

    // Shows the first page; false when the window did not become active.
    [[nodiscard]] bool show(const QString& button, QSize size = QSize(1280, 800))
    {
        window.resize(size);
        auto* before = new QWidget;
        auto* focused = new QPushButton(button, before);
        pages->addWidget(before);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, Qt::Key_Shift); // the last input is a key
        return true;
    }
    // Shows `page` in place of the first one.
    void open(QWidget* page)
    {
        pages->addWidget(page);
        pages->setCurrentWidget(page);
    }
};
