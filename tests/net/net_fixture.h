#pragma once

#include "base/debug_print.h"
#include "config/env_config.h"
#include "fake_host.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/http_client_ui.h"
#include "net/session_terminator.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "task_runner.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QStringList>

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>

// Records every effect the client asks of the user interface.
class RecordingUi : public HttpClientUi {
public:
    bool applicationContext = true;
    bool rootNavigator = true;
    QStringList events;

    bool hasApplicationContext() const override { return applicationContext; }
    bool hasRootNavigator() const override { return rootNavigator; }
    void showNetworkToast(Tone tone, const QString& title) override
    {
        events << QStringLiteral("toast:") + toneName(tone) + QLatin1Char(':') + title;
    }
    void showReconnectToast(const ReconnectPrompt& p) override
    {
        events << QStringLiteral("reconnect:") + p.provider + QLatin1Char('|') + p.title + QLatin1Char('|')
                + p.message + QLatin1Char('|') + p.actionLabel + QLatin1Char('|') + p.successTitle
                + QLatin1Char('|') + QString::number(p.duration.count());
    }
    void showAccessDenied(const QString& title) override { events << QStringLiteral("denied:") + title; }
    void showWrongAppDialog(const WrongAppPrompt& p) override
    {
        events << QStringLiteral("wrongApp:") + p.title + QLatin1Char('|') + p.message + QLatin1Char('|')
                + p.okLabel + QLatin1Char('|') + p.getLabel + QLatin1Char('|') + p.storeLink.toString();
    }
    void showWrongAppSession(const QString& title, const QString& message) override
    {
        events << QStringLiteral("wrongSession:") + title + QLatin1Char('|') + message;
    }
    QCoro::Task<> navigateTo(QString location) override
    {
        events << QStringLiteral("navigate:") + location;
        co_return;
    }
    void showSessionExpired(
        const QString& title, const QString& message, std::chrono::milliseconds duration) override
    {
        events << QStringLiteral("expired:") + title + QLatin1Char('|') + message + QLatin1Char('|')
                + QString::number(duration.count());
    }

    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }

    static QString toneName(Tone tone)
    {
        switch (tone) {
        case Tone::info:
            return QStringLiteral("info");
        case Tone::success:
            return QStringLiteral("success");
        case Tone::warning:
            return QStringLiteral("warning");
        case Tone::error:
            return QStringLiteral("error");
        }
        return {};
    }
};

// The default sign-out, recording the reasons it was given, with an
// optional session context user for the acting-for headers.
class RecordingTerminator : public DefaultSessionTerminator {
public:
    using DefaultSessionTerminator::DefaultSessionTerminator;
    QStringList reasons;
    std::optional<QString> userId;
    int contextRefreshes = 0;

    QCoro::Task<> signOut(QString reason) override
    {
        reasons << reason;
        co_await DefaultSessionTerminator::signOut(reason);
    }
    std::optional<QString> sessionUserId() const override { return userId; }
    QCoro::Task<> refreshSessionContext() override
    {
        ++contextRefreshes;
        co_return;
    }
};

// A client pointed at loopback hosts: `api` serves the general API, the
// assistant and social media hosts, `auth` the authentication host, and
// `foreign` stands for any other address (downloads, vendor links).
struct NetFixture {
    FakeHost api;
    FakeHost auth;
    FakeHost foreign;
    SignedInSession signedIn;
    std::shared_ptr<MemorySecureStore>& secure = signedIn.secure;
    std::shared_ptr<MemoryPreferencesStore>& prefs = signedIn.prefs;
    std::unique_ptr<DioClient> client;
    std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
    std::shared_ptr<RecordingTerminator> terminator;
    QStringList& debugLines = signedIn.debugLines;
    qint64 now = 1'700'000'000'000;

    bool start()
    {
        if (!api.start() || !auth.start() || !foreign.start())
            return false;
        signedIn.install({ api.url().toString(), auth.url().toString() + QLatin1Char('/'),
            api.url().toString(), api.url().toString() });
        TokenStore::setClockForTesting([this] { return now; });
        clearFileLog();
        client = std::make_unique<DioClient>();
        terminator = std::make_shared<RecordingTerminator>(*client);
        client->setSessionTerminator(terminator);
        client->setUi(ui);
        SignedInSession::initClient(*client);
        return true;
    }

    ~NetFixture()
    {
        client.reset();
        TokenStore::setClockForTesting({});
    }

    // A signed-in user whose access token expires `secondsLeft` from now.
    void storeTokens(const QString& access, const QString& refresh, qint64 secondsLeft = 3600)
    {
        signedIn.writeTokens(access, refresh, now + secondsLeft * 1000);
    }

    std::optional<QString> stored(const QString& key) { return runTask(secure->read(key)); }

    // A refresh route on the authentication host that hands out `access`.
    void serveRefresh(
        const QString& access, const QString& refresh = QStringLiteral("rt-new"), int expiresIn = 600)
    {
        auth.onJson("POST", "/auth/refresh", 200,
            Json { { "access_token", json::toStd(access) }, { "refresh_token", json::toStd(refresh) },
                { "expires_in", expiresIn } });
    }

    static void clearFileLog() { QFile::remove(FileLogger::logFilePath()); }
    static QString fileLog()
    {
        QFile file(FileLogger::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
};

// The fake host of a feature's fixture: its own, or the host of another
// feature's fixture, started by its owner (a page of one feature reading
// what a page of the other wrote).
struct OwnOrSharedNet {
    OwnOrSharedNet() = default;
    explicit OwnOrSharedNet(NetFixture& shared)
        : _ownNet()
        , net(shared)
    { }

private:
    std::unique_ptr<NetFixture> _ownNet = std::make_unique<NetFixture>();

public:
    NetFixture& net = *_ownNet;
};

// A fresh fixture in `f` whose hosts run and whose secure store holds the
// tokens "at" and "rt"; false when a host does not start.
inline bool startSignedIn(std::unique_ptr<NetFixture>& f)
{
    f = std::make_unique<NetFixture>();
    if (!f->start())
        return false;
    f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    return true;
}

// Runs `task` to its end and gives the HttpError it threw.
template<typename T> std::optional<HttpError> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const HttpError& e) {
        return e;
    }
    return std::nullopt;
}
