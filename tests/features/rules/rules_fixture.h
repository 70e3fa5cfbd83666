#pragma once

#include "fake_host.h"
#include "features/rules/rules_services.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "task_runner.h"

#include <QSet>
#include <QStringList>

#include <deque>

// The shared client pointed at a loopback fake host with a signed-in token,
// and rule services whose toasts, dialogs, locations and seeds are recorded.
struct RulesFixture {
    FakeHost host;
    SignedInSession signedIn;
    RecordingPresenter recorder;
    QStringList& toasts = recorder.shown; // "success|Title|Message"
    QStringList dialogs;
    QStringList destructive; // the titles of those asked with the confirm button in red
    std::deque<std::optional<bool>>& confirmAnswers = recorder.confirmAnswers; // empty: dismissed
    QStringList opened;
    QStringList seeds;
    QSet<QString> refused; // permission keys the member lacks
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

    bool start()
    {
        if (!host.start())
            return false;
        signedIn.start(host.url());
        return true;
    }

    void reset()
    {
        host.clearRoutes();
        host.clearRecord();
        toasts.clear();
        dialogs.clear();
        destructive.clear();
        confirmAnswers.clear();
        opened.clear();
        seeds.clear();
        refused.clear();
    }

    RulesServices services()
    {
        RulesServices s;
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return RecordingPresenter::variantName(toast.variant) + u'|' + toast.title + u'|' + toast.message;
        };
        recorder.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        recorder.onConfirm = [this](const FeaturePresenter::Confirm& request) {
            dialogs << request.title;
            if (request.destructive)
                destructive << request.title;
        };
        s.presenter = recorder.presenter();
        s.push = [this](const QString& location) { opened << location; };
        s.permission = [this](const QString& key) { return !refused.contains(key); };
        s.seedComposer = [this](QString seed) { seeds << seed; };
        s.clock = [this] { return now; };
        return s;
    }

    static Json rule(const QString& id, const QString& condition = QStringLiteral("A customer asks"),
        const QStringList& tags = {}, const QString& status = QStringLiteral("ACTIVE"), int actions = 0)
    {
        Json boundTo = Json::array();
        for (const QString& t : tags)
            boundTo.push_back(t.toStdString());
        Json list = Json::array();
        for (int i = 0; i < actions; ++i) {
            list.push_back(Json { { "id", QStringLiteral("%1-a%2").arg(id).arg(i).toStdString() },
                { "prose", QStringLiteral("Action %1").arg(i).toStdString() }, { "relevanceScore", 5 },
                { "sortOrder", i }, { "requiresApproval", i % 2 == 0 } });
        }
        return Json { { "id", id.toStdString() }, { "condition", condition.toStdString() },
            { "status", status.toStdString() }, { "relevanceScore", 5 }, { "triggerCount", 0 },
            { "alertsOperator", true }, { "boundTo", boundTo }, { "actions", list },
            { "createdAt", "2026-03-01T10:00:00Z" }, { "updatedAt", "2026-03-09T10:00:00Z" } };
    }

    static Json success(const Json& data) { return Json { { "status", "success" }, { "data", data } }; }
};
