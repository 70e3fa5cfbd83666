#include "data/voice/voice_socket_url.h"

#include <QHostAddress>
#include <QUrlQuery>

namespace voice_url {

namespace {

const QString unencryptedRefusal
    = QStringLiteral("Voice connections to a remote host must be encrypted (wss)");

SocketAddress finishSocketAddress(QUrl url, const QString& token)
{
    if (!url.isValid() || url.host().isEmpty())
        return { QUrl(), QStringLiteral("The assistant address is not valid") };
    if (url.scheme() == QLatin1String("ws") && !isLoopbackHost(url.host()))
        return { QUrl(), unencryptedRefusal };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return { url, {} };
}

QString socketSchemeFor(const QUrl& base)
{
    return base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? QStringLiteral("wss")
                                                                                   : QStringLiteral("ws");
}

} // namespace

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

SocketAddress transcriptionSocket(const QString& baseUrl, const QString& token)
{
    QUrl url(baseUrl.trimmed());
    url.setScheme(socketSchemeFor(url));
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/tarvenix/ws/transcribe"));
    url.setQuery(QString());
    url.setFragment(QString());
    return finishSocketAddress(url, token);
}

SocketAddress conversationSocket(const QString& baseUrl, const QString& sessionId, const QString& token)
{
    const QUrl base(baseUrl.trimmed());
    QUrl url;
    url.setScheme(socketSchemeFor(base));
    url.setHost(base.host());
    if (base.port() != -1)
        url.setPort(base.port());
    url.setPath(QStringLiteral("/tarvenix/ws/") + QString::fromLatin1(QUrl::toPercentEncoding(sessionId)),
        QUrl::StrictMode);
    return finishSocketAddress(url, token);
}

QString loggableSocketUrl(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QString redactSocketText(const QString& text, const QUrl& url, const QString& token)
{
    QString out = text;
    if (!url.isEmpty()) {
        for (const QString& form :
            { url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString() })
            if (!form.isEmpty())
                out.replace(form, loggableSocketUrl(url));
    }
    if (!token.isEmpty()) {
        out.replace(QString::fromLatin1(QUrl::toPercentEncoding(token)), QStringLiteral("[TOKEN_REDACTED]"));
        out.replace(token, QStringLiteral("[TOKEN_REDACTED]"));
    }
    return out;
}

} // namespace voice_url
