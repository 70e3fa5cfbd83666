#pragma once

#include "data/onboarding/held_onboarding_transport.h"
#include "features/onboarding_goals/goals_beat_services.h"
#include "recording_navigation.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <memory>

// The held fake transport, and requests to chosen paths that end in a
// receive time-out.
class GoalsBeatTransport : public HeldOnboardingTransport {
public:
    QSet<QString> timesOut;

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        if (timesOut.contains(request.path)) {
            requests.append(request);
            const QUrl url(QStringLiteral("http://127.0.0.1") + request.path);
            throw HttpError(HttpErrorKind::receiveTimeout, request.method, request.path, url,
                QStringLiteral("receive time-out"));
        }
        co_return co_await HeldOnboardingTransport::send(std::move(request));
    }
};

// The goals beat services over the fake transport, a hand-driven clock and a
// settable wall clock that follows it; navigations, snack lines and error
// toasts are recorded.
struct GoalsBeatFixture {
    std::shared_ptr<GoalsBeatTransport> transport = std::make_shared<GoalsBeatTransport>();
    std::shared_ptr<FakeOnboardingTimers> timers = std::make_shared<FakeOnboardingTimers>();
    QDateTime epoch = QDateTime(QDate(2026, 5, 1), QTime(9, 0), QTimeZone::utc());
    QStringList navigations;
    QStringList snacks;
    QStringList errors;
    bool mounted = true;

    GoalsBeatServices services()
    {
        GoalsBeatServices s;
        auto fake = transport;
        s.walkerTransport = [fake] { return std::static_pointer_cast<OnboardingTransport>(fake); };
        s.strategizeTransport = s.walkerTransport;
        s.timers = timers.get();
        s.now = [this] { return epoch.addMSecs(timers->now().count()); };
        s.snack = [this](const QString& line) { snacks << line; };
        s.presenter.toast = [this](ToastVariant, QString title, QString) { errors << title; };
        s.navigation = [this](QWidget*) { return navigation(); };
        return s;
    }

    NavigationContext navigation()
    {
        return recordingNavigation(navigations, nullptr, [this] { return mounted; });
    }

    int count(const QByteArray& method, const QString& path) const
    {
        int n = 0;
        for (const OnboardingRequest& request : transport->requests)
            n += request.method == method && request.path == path ? 1 : 0;
        return n;
    }

    QByteArray lastBody(const QByteArray& method, const QString& path) const
    {
        const OnboardingRequest* request = transport->last(method, path);
        return request ? json::dump(request->body) : QByteArray();
    }
};
