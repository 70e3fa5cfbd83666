#pragma once

#include "base/debug_print.h"
#include "config/env_config.h"
#include "fake_host.h"
#include "features/pending_actions/pending_actions_services.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "task_runner.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

// The shared client pointed at a loopback fake host with a signed-in token,
// and services whose toasts, dialogs, links and downloads are recorded.
struct PendingActionsFixture {
    FakeHost host;
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
    QStringList toasts; // "success|Title|Message"
    QStringList dialogs; // titles, in order
    std::deque<std::optional<bool>> confirmAnswers; // empty: dismissed
    std::deque<std::optional<QString>> promptAnswers; // empty: dismissed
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
        const QString url = host.url().toString();
        EnvConfig::overrideBaseUrlsForTesting(url, url, url, url);
        SecureStore::setInstance(secure);
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        setDebugPrint([](const QString&) {});
        runTask(DioClient::instance().init());
        runTask(secure->write(TokenStore::accessTokenKey, QStringLiteral("at-1")));
        runTask(secure->write(TokenStore::refreshTokenKey, QStringLiteral("rt")));
        runTask(secure->write(TokenStore::expiresAtKey, QString::number(TokenStore::nowMs() + 3'600'000)));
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

    ~PendingActionsFixture()
    {
        setDebugPrint({});
        EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    }

    static QString toneName(ToastVariant variant)
    {
        switch (variant) {
        case ToastVariant::success:
            return QStringLiteral("success");
        case ToastVariant::warning:
            return QStringLiteral("warning");
        case ToastVariant::error:
            return QStringLiteral("error");
        case ToastVariant::info:
            return QStringLiteral("info");
        }
        return QStringLiteral("neutral");
    }

    PendingActionsServices services()
    {
        PendingActionsServices s;
        s.presenter.toast = [this](ToastVariant variant, QString title, QString message) {
            toasts << toneName(variant) + u'|' + title + u'|' + message;
        };
        s.presenter.confirm = [this](FeaturePresenter::Confirm request) -> QCoro::Task<std::optional<bool>> {
            dialogs << request.title + u'|' + request.body + u'|' + request.secondaryBody;
            std::optional<bool> answer;
            if (!confirmAnswers.empty()) {
                answer = confirmAnswers.front();
                confirmAnswers.pop_front();
            }
            co_return answer;
        };
        s.presenter.prompt
            = [this](FeaturePresenter::TextPrompt request) -> QCoro::Task<std::optional<QString>> {
            dialogs << request.title;
            std::optional<QString> answer;
            if (!promptAnswers.empty()) {
                answer = promptAnswers.front();
                promptAnswers.pop_front();
            }
            co_return answer;
        };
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
