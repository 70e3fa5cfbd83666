#include "navigation/route_location.h"

#include <QByteArray>
#include <QUrl>

namespace route_location {

Parts split(const QString& location)
{
    Parts parts;
    QString rest = location;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        parts.fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        parts.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    parts.path = rest;
    return parts;
}

QStringList pathSegments(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    QStringList segments = path.mid(1).split(QLatin1Char('/'));
    if (!segments.isEmpty() && segments.last().isEmpty())
        segments.removeLast();
    return segments;
}

QString decodePathComponent(const QString& encoded)
{
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

QString decodeQueryComponent(const QString& encoded)
{
    QByteArray bytes = encoded.toUtf8();
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

QList<std::pair<QString, QString>> parseQuery(const QString& query)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString& piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            pairs.append({ decodeQueryComponent(piece), QString() });
        else
            pairs.append(
                { decodeQueryComponent(piece.left(equals)), decodeQueryComponent(piece.mid(equals + 1)) });
    }
    return pairs;
}

QString encodeQueryComponent(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out += QLatin1Char(c);
        } else if (byte == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return out;
}

} // namespace route_location
