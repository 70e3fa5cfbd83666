#pragma once

#include "config/brand_config.h"
#include "data/connections/oauth_connection_service.h"
#include "net/net_fixture.h"
#include "platform/web_authenticator.h"

#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

// The consent window of a test: records what it was asked to open and
// answers from a script (a callback address, or a throw).
class ScriptedConsentWindow : public WebAuthenticator {
public:
    struct Opened {
        QUrl address;
        QString callbackScheme;
        std::chrono::seconds timeout { 0 };
    };
    using Script = std::function<QUrl(const QUrl& opened)>;

    ScriptedConsentWindow(Script script, QList<Opened>* opened)
        : _script(std::move(script))
        , _opened(opened)
    { }

    QCoro::Task<QUrl> authenticate(
        QUrl address, QString callbackScheme, std::chrono::seconds timeout) override
    {
        if (_opened)
            _opened->append(Opened { address, callbackScheme, timeout });
        co_return _script(address);
    }

    static QString sentState(const QUrl& opened)
    {
        return QUrlQuery(opened).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    }

    // The brand's callback address carrying `items` and, unless told
    // otherwise, the state of `opened`.
    static QUrl callback(
        const QUrl& opened, const QList<QPair<QString, QString>>& items, bool withState = true)
    {
        QUrlQuery query;
        for (const auto& [key, value] : items)
            query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        if (withState)
            query.addQueryItem(
                QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(sentState(opened))));
        QUrl url(BrandConfig::callbackUrlScheme() + QStringLiteral("://oauth-callback"));
        url.setQuery(query.toString(QUrl::FullyEncoded));
        return url;
    }

private:
    Script _script;
    QList<Opened>* _opened;
};

// A client on loopback fake hosts (NetFixture) that the OAuth connection
// service uses, with a scripted consent window.
struct ConnectionFixture : NetFixture {
    QList<ScriptedConsentWindow::Opened> opened;

    bool start()
    {
        if (!NetFixture::start())
            return false;
        storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        OAuthConnectionService::setClient(client.get());
        return true;
    }

    ~ConnectionFixture()
    {
        OAuthConnectionService::setClient(nullptr);
        OAuthConnectionService::setListClientOverride(nullptr);
        OAuthConnectionService::setWebAuthenticatorFactory({});
    }

    void useWindow(ScriptedConsentWindow::Script script)
    {
        QList<ScriptedConsentWindow::Opened>* record = &opened;
        OAuthConnectionService::setWebAuthenticatorFactory([script, record] {
            return std::unique_ptr<WebAuthenticator>(new ScriptedConsentWindow(script, record));
        });
    }

    // An initiate route answering with `redirect`.
    void serveInitiate(const QString& redirect = QStringLiteral("/oauth/consent/tok"))
    {
        auth.onJson("POST", "/oauth/initiate-connection", 200,
            Json { { "connectionToken", "tok" }, { "redirectUrl", json::toStd(redirect) } });
    }

    bool logged(const QString& fragment) const
    {
        for (const QString& line : debugLines) {
            if (line.contains(fragment))
                return true;
        }
        return false;
    }
};
