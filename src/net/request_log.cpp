#include "net/request_log.h"

#include "base/url_utils.h"
#include "logging/log_redaction.h"
#include "net/http_response.h"

#include <QStringList>

namespace {

QString maskedQuery(const QString& encodedQuery)
{
    QStringList items = encodedQuery.split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        if (eq >= 0 && isSensitiveKey(key))
            item = item.left(eq + 1) + QStringLiteral("***");
    }
    return items.join(QLatin1Char('&'));
}

bool isTextual(const QByteArray& contentType)
{
    const QByteArray type = contentType.toLower();
    return type.startsWith("text/") || type.contains("json") || type.contains("xml")
        || type.contains("x-www-form-urlencoded");
}

} // namespace

namespace request_log {

bool keepsBodiesOut(const QString& path)
{
    static const QLatin1String prefixes[] = { QLatin1String("/decisions"), QLatin1String("/sequences"),
        QLatin1String("/desktop-context"), QLatin1String("/user/desktop-context-preferences") };
    const QString p = path.startsWith(u'/') ? path : QUrl(path).path();
    for (const QLatin1String& prefix : prefixes) {
        if (p.startsWith(prefix)
            && (p.size() == prefix.size() || p.at(prefix.size()) == u'/' || p.at(prefix.size()) == u'?'))
            return true;
    }
    return false;
}

QString address(const QUrl& url, bool serviceHost)
{
    if (!serviceHost)
        return url_utils::loggable(url);
    QUrl shown = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::RemoveQuery);
    QString text = shown.toString();
    if (url.hasQuery())
        text += QLatin1Char('?') + maskedQuery(url.query(QUrl::FullyEncoded));
    return text;
}

QString path(const QString& path, bool serviceHost)
{
    const QString lower = path.left(8).toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("ws://")) || lower.startsWith(QLatin1String("wss://")))
        return address(QUrl(path), serviceHost);
    QString text = path;
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    if (question < 0)
        return text;
    return text.left(question + 1) + maskedQuery(text.mid(question + 1));
}

QString bodyPart(const RequestBody& body)
{
    QString text;
    switch (body.kind()) {
    case RequestBody::Kind::none:
        return {};
    case RequestBody::Kind::json:
        text = redactData(body.json());
        break;
    case RequestBody::Kind::bytes:
        text = isTextual(body.contentType())
            ? redactSensitive(QString::fromUtf8(body.data()))
            : QStringLiteral("<") + QString::number(body.data().size()) + QStringLiteral(" bytes>");
        break;
    case RequestBody::Kind::multipart:
        text = body.form().describe();
        break;
    }
    if (text.size() > maxBodyChars)
        return QStringLiteral(" [Data: ") + text.left(maxBodyChars) + QStringLiteral("...]");
    return QStringLiteral(" [Data: ") + text + QStringLiteral("]");
}

QString responseBody(const HttpResponse* response)
{
    if (!response || response->rawBody().isEmpty())
        return QStringLiteral("null");
    return redactedExcerpt(response->rawBody());
}

} // namespace request_log
