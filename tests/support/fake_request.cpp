#include "fake_request.h"

#include <QUrl>

namespace {

// Parameters of a header value such as `form-data; name="a"; filename="b"`.
// Names are lower-cased; quoted values lose their quotes and backslash escapes.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray& value)
{
    QHash<QByteArray, QByteArray> out;
    int i = value.indexOf(';');
    if (i < 0)
        return out;
    const int n = value.size();
    while (i < n) {
        while (i < n && (value[i] == ';' || value[i] == ' ' || value[i] == '\t'))
            ++i;
        const int nameStart = i;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        const QByteArray name = value.mid(nameStart, i - nameStart).trimmed().toLower();
        QByteArray parsed;
        if (i < n && value[i] == '=') {
            ++i;
            while (i < n && (value[i] == ' ' || value[i] == '\t'))
                ++i;
            if (i < n && value[i] == '"') {
                ++i;
                while (i < n && value[i] != '"') {
                    if (value[i] == '\\' && i + 1 < n)
                        ++i;
                    parsed.append(value[i]);
                    ++i;
                }
                if (i < n)
                    ++i; // closing quote
                while (i < n && value[i] != ';')
                    ++i;
            } else {
                const int valueStart = i;
                while (i < n && value[i] != ';')
                    ++i;
                parsed = value.mid(valueStart, i - valueStart).trimmed();
            }
        }
        if (!name.isEmpty() && !out.contains(name))
            out.insert(name, parsed);
    }
    return out;
}

// The value of an extended parameter (`UTF-8''na%C3%AFve.txt`).
QString extendedValue(const QByteArray& value)
{
    const int quote = value.indexOf("''");
    const QByteArray encoded = quote >= 0 ? value.mid(quote + 2) : value;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

FakeHeaders parsePartHeaders(const QByteArray& block)
{
    FakeHeaders headers;
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const int colon = trimmed.indexOf(':');
        if (colon <= 0)
            continue;
        headers.append({ trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed() });
    }
    return headers;
}

} // namespace

QByteArray fakeHeaderValue(const FakeHeaders& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> FakeRequest::headerValues(const QByteArray& name) const
{
    QList<QByteArray> out;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            out.append(value);
    }
    return out;
}

QString FakeRequest::queryValue(const QString& key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

Json FakeRequest::json() const
{
    return json::parse(body).value_or(Json());
}

QList<FakeMultipartPart> FakeRequest::multipart() const
{
    const QByteArray contentType = header("Content-Type");
    if (!contentType.trimmed().toLower().startsWith("multipart/"))
        return {};
    const QByteArray boundary = headerParameters(contentType).value("boundary");
    if (boundary.isEmpty())
        return {};
    return fakeParseMultipart(body, boundary);
}

std::optional<FakeMultipartPart> FakeRequest::part(const QString& name) const
{
    for (const FakeMultipartPart& p : multipart()) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

QList<FakeMultipartPart> fakeParseMultipart(const QByteArray& body, const QByteArray& boundary)
{
    QList<FakeMultipartPart> parts;
    // A leading CRLF lets the first delimiter be found like every later one.
    const QByteArray text = "\r\n" + body;
    const QByteArray delimiter = "\r\n--" + boundary;
    qsizetype pos = text.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (text.mid(pos, 2) == "--")
            break; // closing delimiter
        // Transport padding after a delimiter, then its line break.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        if (text.mid(pos, 2) != "\r\n")
            break;
        pos += 2;
        qsizetype dataStart;
        QByteArray headerBlock;
        if (text.mid(pos, 2) == "\r\n") {
            dataStart = pos + 2;
        } else {
            const qsizetype headerEnd = text.indexOf("\r\n\r\n", pos);
            if (headerEnd < 0)
                break;
            headerBlock = text.mid(pos, headerEnd - pos);
            dataStart = headerEnd + 4;
        }
        const qsizetype next = text.indexOf(delimiter, dataStart);
        if (next < 0)
            break; // unterminated part
        FakeMultipartPart part;
        part.headers = parsePartHeaders(headerBlock);
        part.data = text.mid(dataStart, next - dataStart);
        part.contentType = part.header("Content-Type");
        const auto disposition = headerParameters(part.header("Content-Disposition"));
        part.name = QString::fromUtf8(disposition.value("name"));
        if (disposition.contains("filename*")) {
            part.filename = extendedValue(disposition.value("filename*"));
            part.hasFilename = true;
        } else if (disposition.contains("filename")) {
            part.filename = QString::fromUtf8(disposition.value("filename"));
            part.hasFilename = true;
        }
        parts.append(part);
        pos = next;
    }
    return parts;
}

std::optional<QHash<QString, QString>> fakeMatchPath(const QString& pattern, const QString& rawPath)
{
    QHash<QString, QString> captures;
    if (pattern == QLatin1String("*")) {
        captures.insert(QStringLiteral("*"), QUrl::fromPercentEncoding(rawPath.toUtf8()));
        return captures;
    }
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList got = rawPath.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString& w = want[i];
        const bool last = i == want.size() - 1;
        if (w == QLatin1String("*") && last) {
            if (got.size() <= i)
                return std::nullopt;
            const QString rest = got.mid(i).join(QLatin1Char('/'));
            captures.insert(QStringLiteral("*"), QUrl::fromPercentEncoding(rest.toUtf8()));
            return captures;
        }
        if (i >= got.size())
            return std::nullopt;
        const QString segment = QUrl::fromPercentEncoding(got[i].toUtf8());
        if (w == QLatin1String("*"))
            continue;
        if (w.startsWith(QLatin1Char(':')) && w.size() > 1) {
            if (segment.isEmpty())
                return std::nullopt;
            captures.insert(w.mid(1), segment);
            continue;
        }
        if (w != segment)
            return std::nullopt;
    }
    if (got.size() != want.size())
        return std::nullopt;
    return captures;
}
