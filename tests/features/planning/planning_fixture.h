#pragma once

#include "fake_host.h"
#include "features/planning/planning_services.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "task_runner.h"

#include <QSet>
#include <QStringList>

#include <deque>

// The shared client pointed at a loopback fake host with a signed-in token,
// and planning services whose toasts, dialogs, locations, summons and
// sessions are recorded.
struct PlanningFixture {
    FakeHost host;
    SignedInSession signedIn;
    RecordingPresenter recorder;
    QStringList& toasts = recorder.shown; // "success|Title|Message"
    QStringList dialogs;
    std::deque<std::optional<bool>>& confirmAnswers = recorder.confirmAnswers; // empty: dismissed
    QStringList opened;
    QStringList summonedPrompts;
    QList<ScreenSnapshot> summonedSnapshots;
    QList<Json> sessionContexts;
    QStringList sessionHints;
    std::optional<QString> sessionAnswer = QStringLiteral("conv-1"); // none: the session fails
    QStringList restrategized;
    QSet<QString> refused; // permission keys the member lacks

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
        confirmAnswers.clear();
        opened.clear();
        summonedPrompts.clear();
        summonedSnapshots.clear();
        sessionContexts.clear();
        sessionHints.clear();
        sessionAnswer = QStringLiteral("conv-1");
        restrategized.clear();
        refused.clear();
    }

    PlanningServices services()
    {
        PlanningServices s;
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return RecordingPresenter::variantName(toast.variant) + u'|' + toast.title + u'|' + toast.message;
        };
        recorder.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        recorder.onConfirm = [this](const FeaturePresenter::Confirm& request) { dialogs << request.title; };
        s.presenter = recorder.presenter();
        s.push = [this](const QString& location) { opened << location; };
        s.permission = [this](const QString& key) { return !refused.contains(key); };
        s.summon = [this](const QString& prompt, SnapshotBuilder snapshot) {
            summonedPrompts << prompt;
            const ConversationHandoff handoff = summonHandoff(prompt, snapshot);
            if (handoff.screenSnapshot)
                summonedSnapshots << *handoff.screenSnapshot;
        };
        s.openSession = [this](Json context, QString hint) -> QCoro::Task<QString> {
            sessionContexts << context;
            sessionHints << hint;
            if (!sessionAnswer)
                throw std::runtime_error("no session");
            co_return *sessionAnswer;
        };
        s.restrategize = [this](QWidget*, const QString& goalId, std::optional<QString>,
                             std::optional<QString>) { restrategized << goalId; };
        return s;
    }

    static Json success(const Json& data) { return Json { { "status", "success" }, { "data", data } }; }

    static Json page(const QList<Json>& items, int page, int totalPages, const Json& extra = Json::object())
    {
        Json list = Json::array();
        for (const Json& item : items)
            list.push_back(item);
        Json data { { "items", list },
            { "pagination",
                { { "page", page }, { "limit", 25 }, { "total", totalPages * 25 },
                    { "totalPages", totalPages }, { "hasMore", page < totalPages } } } };
        for (const auto& [key, value] : extra.items())
            data[key] = value;
        return success(data);
    }

    static Json goal(const QString& id, const QString& name, const char* status = "active",
        const Json& extra = Json::object())
    {
        Json g { { "id", id.toStdString() }, { "name", name.toStdString() }, { "status", status },
            { "anchorSubjectId", "sub-1" }, { "metricName", "Revenue" },
            { "authoredAt", "2026-03-01T10:00:00Z" }, { "updatedAt", "2026-03-01T10:00:00Z" } };
        for (const auto& [key, value] : extra.items())
            g[key] = value;
        return g;
    }

    static Json strategy(const QString& id, const QString& name, const char* status = "ACTIVE",
        const Json& extra = Json::object())
    {
        Json s { { "id", id.toStdString() }, { "name", name.toStdString() }, { "status", status },
            { "narrative", "" }, { "goalIds", Json::array() }, { "subjectIds", Json::array() } };
        for (const auto& [key, value] : extra.items())
            s[key] = value;
        return s;
    }
};
