#pragma once

#include "fake_host.h"
#include "features/pending_actions/pending_actions_services.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "task_runner.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

// The shared client pointed at a loopback fake host with a signed-in token,
// and services whose toasts, dialogs, links and downloads are recorded.
struct PendingActionsFixture {
    FakeHost host;
    SignedInSession signedIn;
    RecordingPresenter recorder;
    QStringList toasts; // "success|Title|Message"
    QStringList& dialogs = recorder.shown; // titles, in order
    std::deque<std::optional<bool>>& confirmAnswers = recorder.confirmAnswers; // empty: dismissed
    std::deque<std::optional<QString>>& promptAnswers = recorder.promptAnswers; // empty: dismissed
    QStringList opened; // in-app locations
    QStringList launched; // outside addresses
    QStringList copied;
    QStringList seeds;
    QStringList downloads; // "url -> path"
    bool leader = true;
    QString folder;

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
        promptAnswers.clear();
        opened.clear();
        launched.clear();
        copied.clear();
        seeds.clear();
        downloads.clear();
        leader = true;
    }

    PendingActionsServices services()
    {
        PendingActionsServices s;
        recorder.toastLine = [](const RecordingPresenter::Toast&) { return QString(); };
        recorder.onToast = [this](const RecordingPresenter::Toast& toast) {
            toasts << RecordingPresenter::variantName(toast.variant) + u'|' + toast.title + u'|'
                    + toast.message;
        };
        recorder.confirmLine = [](const FeaturePresenter::Confirm& request) -> QString {
            return request.title + u'|' + request.body + u'|' + request.secondaryBody;
        };
        recorder.promptLine = [](const FeaturePresenter::TextPrompt& request) { return request.title; };
        s.presenter = recorder.presenter();
        s.push = [this](QString location) { opened << location; };
        s.openExternal = [this](const QUrl& address) {
            launched << address.toString();
            return true;
        };
        s.isLeader = [this] { return leader; };
        s.downloadFolder = [this]() -> std::optional<QString> {
            if (folder.isEmpty())
                return std::nullopt;
            return folder;
        };
        s.download = [this](QUrl address, QString path) -> QCoro::Task<> {
            downloads << address.toString() + QStringLiteral(" -> ") + path;
            if (address.host() == u"broken.example")
                throw std::runtime_error("download failed");
            co_return;
        };
        s.copyText = [this](QString text) { copied << text; };
        s.seedComposer = [this](QString seed) { seeds << seed; };
        return s;
    }

    // The detail load of `id` answers with `record`.
    void serve(const QString& rawId, const Json& record)
    {
        host.onJson("GET", QStringLiteral("/broadcast/pending-actions/") + rawId, 200,
            Json { { "status", "success" }, { "data", record } });
    }
};
