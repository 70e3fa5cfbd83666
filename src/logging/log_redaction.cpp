#include "logging/log_redaction.h"

#include "logging/secret_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

constexpr int maxDepth = 8;

const QString& mask()
{
    static const QString value = QStringLiteral("***");
    return value;
}

QString joinEntries(const QStringList& parts, QChar open, QChar close)
{
    return open + parts.join(QStringLiteral(", ")) + close;
}

QString redactedJson(const Json& value, int depth)
{
    if (depth > maxDepth)
        return QStringLiteral("...");
    if (value.is_object()) {
        QStringList entries;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString key = json::toQString(it.key());
            entries << key + QStringLiteral(": ")
                    + (isSensitiveKey(key) ? mask() : redactedJson(it.value(), depth + 1));
        }
        return joinEntries(entries, u'{', u'}');
    }
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value)
            items << redactedJson(item, depth + 1);
        return joinEntries(items, u'[', u']');
    }
    if (value.is_string())
        return redactSensitive(json::toQString(value.get<std::string>()));
    return json::printed(value);
}

QString redactedVariant(const QVariant& value, int depth);

QString redactedMap(const QVariantMap& map, int depth)
{
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries << it.key() + QStringLiteral(": ")
                + (isSensitiveKey(it.key()) ? mask() : redactedVariant(it.value(), depth + 1));
    return joinEntries(entries, u'{', u'}');
}

QString redactedHash(const QVariantHash& hash, int depth)
{
    QStringList entries;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        entries << it.key() + QStringLiteral(": ")
                + (isSensitiveKey(it.key()) ? mask() : redactedVariant(it.value(), depth + 1));
    return joinEntries(entries, u'{', u'}');
}

QString redactedList(const QVariantList& list, int depth)
{
    QStringList items;
    for (const QVariant& item : list)
        items << redactedVariant(item, depth + 1);
    return joinEntries(items, u'[', u']');
}

QString redactedVariant(const QVariant& value, int depth)
{
    if (depth > maxDepth)
        return QStringLiteral("...");
    if (!value.isValid())
        return QStringLiteral("null");
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return redactedMap(value.toMap(), depth);
    case QMetaType::QVariantHash:
        return redactedHash(value.toHash(), depth);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
        return redactedList(value.toList(), depth);
    case QMetaType::QString:
        return redactSensitive(value.toString());
    case QMetaType::QByteArray:
        // Raw bodies are text as often as not; they are masked like text.
        return redactSensitive(QString::fromUtf8(value.toByteArray()));
    case QMetaType::QJsonObject:
        return redactedMap(value.toJsonObject().toVariantMap(), depth);
    case QMetaType::QJsonArray:
        return redactedList(value.toJsonArray().toVariantList(), depth);
    case QMetaType::QJsonValue:
        return redactedVariant(value.toJsonValue().toVariant(), depth);
    case QMetaType::QJsonDocument: {
        const QJsonDocument document = value.toJsonDocument();
        return document.isArray() ? redactedList(document.array().toVariantList(), depth)
                                  : redactedMap(document.object().toVariantMap(), depth);
    }
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    default:
        break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

} // namespace

bool isSensitiveKey(const QString& key)
{
    return secret_names::isSecretKey(key);
}

namespace {

using QRE = QRegularExpression;
using secret_names::SecretName;

// Whether the passes below could find anything in `text`: a name needs a
// ':' or '=' (or " is ") after it and one of the table's words in it; a key
// block, a signed-in address, a bare credential or a token need their own
// marks. Text other than ASCII always goes to the passes, whose case
// folding is Unicode's.
bool mayHoldSecret(const QString& text)
{
    static const QStringList marks = [] {
        QStringList words = secret_names::hintWords();
        words << QStringLiteral("PRIVATE KEY") << QStringLiteral("://") << QStringLiteral("eyJ")
              << QStringLiteral("basic");
        return words;
    }();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
    }
    return std::any_of(marks.begin(), marks.end(),
        [&text](const QString& mark) { return text.contains(mark, Qt::CaseInsensitive); });
}

// A replacement of the text from a match's start to `end`.
struct Cut {
    qsizetype end;
    QString text;
};

// `text` with each match of `pattern` that `cut` takes replaced; a match
// inside a replaced stretch is skipped.
template<typename Fn> QString replaced(const QString& text, const QRE& pattern, Fn&& cut)
{
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() < last)
            continue;
        const std::optional<Cut> c = cut(m, QStringView(text));
        if (!c)
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += c->text;
        last = c->end;
    }
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

std::optional<Cut> wholeMatch(const QRegularExpressionMatch& m, QStringView)
{
    return Cut { m.capturedEnd(), mask() };
}

// A private key block, from its BEGIN line to its END line, or, cut off, to
// the quote that closes the string it stands in or the end of the text.
const QRE& privateKeyPattern()
{
    static const QRE pattern = [] {
        const QString marker = QStringLiteral(" (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)? ?-{4,5}");
        QRE re(QStringLiteral("-{4,5} ?BEGIN") + marker + QStringLiteral("[^\"']*?(?:-{4,5} ?END") + marker
            + QStringLiteral("|(?=[\"'])|\\z)"));
        re.optimize();
        return re;
    }();
    return pattern;
}

// The password of an address's user information (postgres://app:pw@db).
const QRE& userInfoPattern()
{
    static const QRE pattern(QStringLiteral("(?<![a-z0-9+.-])([a-z][a-z0-9+.-]*+://[^\\s:/?#@\\[\\]\"'<>]*+:)"
                                            "((?!\\*\\*\\*@)[^\\s/?#\"'<>]+)@"),
        QRE::CaseInsensitiveOption);
    return pattern;
}

// An authorization name and its value, a scheme and a credential.
const QRE& authorizationPattern()
{
    static const QRE pattern(
        QStringLiteral("(?<![A-Za-z0-9_-])(authorization|auth)([\"']?\\s*[:=]\\s*)([\"']?)(?:")
            + secret_names::schemeAlternation() + QStringLiteral(")\\s+[^\\s\"',}\\]]+\\3"),
        QRE::CaseInsensitiveOption);
    return pattern;
}

// A credential after its scheme, wherever it stands ("Bearer eyJ...",
// "Basic dXNlcjpwdw=="); a credential is never shorter than eight.
const QRE& bareCredentialPattern()
{
    static const QRE pattern(QStringLiteral("\\b(bearer|basic)(\\s+)(?!\\*\\*\\*)[A-Za-z0-9._~+/-]{8,}=*"),
        QRE::CaseInsensitiveOption);
    return pattern;
}

// A signed token (header.payload.signature, the header JSON in base64).
const QRE& signedTokenPattern()
{
    static const QRE pattern(QStringLiteral("\\beyJ[A-Za-z0-9_-]{2,}\\.[A-Za-z0-9_-]{2,}\\.[A-Za-z0-9_-]*"));
    return pattern;
}

// A name (quoted or not, a JSON string's escaped quotes too), a separator
// and, read after the match, a value.
const QRE& namePattern()
{
    static const QRE pattern(
        QStringLiteral("(?<![A-Za-z0-9_.-])(\\\\?[\"']?)([A-Za-z][A-Za-z0-9_.-]*)(\\\\?[\"']?)"
                       "(\\s*(?:=>|:=|[:=])\\s*|[ ]+is(?:[ ]*:)?[ ]+)"),
        QRE::CaseInsensitiveOption);
    return pattern;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The value after a secret-bearing name, up to where the value ends: its
// closing quote; the end of the line for a passphrase or cookies; else the
// first blank, comma, closing brace or bracket or quote (and in a query,
// '&' or '#'), a colon at its end left to the text after it. Nothing when
// the name bears no secret here or the value is masked already.
std::optional<Cut> namedValue(const QRegularExpressionMatch& m, QStringView subject)
{
    const QStringView name = m.capturedView(2);
    const QStringView separator = m.capturedView(4).trimmed();
    const bool prose = separator.startsWith(QLatin1String("is"), Qt::CaseInsensitive);
    const SecretName kind = secret_names::readKey(name);
    const qsizetype start = m.capturedStart(2);
    const bool query = start > 0 && m.capturedView(1).isEmpty()
        && (subject[start - 1] == QLatin1Char('?') || subject[start - 1] == QLatin1Char('&'));
    // A name that bears a secret only in code ("key", "session", "code")
    // takes its value when quoted, in a query or before '=' or "=>", not
    // before a colon in a sentence ("session: 3 of 5").
    const bool code = !m.capturedView(1).isEmpty() || query || separator != QLatin1String(":");
    if (kind == SecretName::none || (kind == SecretName::weak && (prose || !code)))
        return std::nullopt;
    const QStringView rest = subject.mid(m.capturedEnd());
    if (rest.isEmpty() || rest.startsWith(mask()) || rest.startsWith(QLatin1String("[REDACTED"))
        || rest.startsWith(QLatin1Char('{')) || rest.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype length = 0;
    if (isQuote(rest[0]) || (rest.size() > 1 && rest[0] == QLatin1Char('\\') && isQuote(rest[1]))) {
        if (prose)
            return std::nullopt;
        length = secret_names::quotedLength(rest);
    } else if (kind == SecretName::cookies || kind == SecretName::wholeLine) {
        while (length < rest.size() && rest[length] != QLatin1Char('\n'))
            ++length;
        while (length > 0 && rest[length - 1].isSpace())
            --length;
    } else {
        const auto ends = [query](QChar c) {
            return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('}') || c == QLatin1Char(']')
                || isQuote(c) || (query && (c == QLatin1Char('&') || c == QLatin1Char('#')));
        };
        while (length < rest.size() && !ends(rest[length]))
            ++length;
        if (length > 1 && rest[length - 1] == QLatin1Char(':'))
            --length;
        if (prose && !secret_names::looksLikeASecret(rest.left(length)))
            return std::nullopt;
    }
    if (length == 0)
        return std::nullopt;
    return Cut { m.capturedEnd() + length, m.captured(0) + mask() };
}

} // namespace

QString redactSensitive(const QString& text)
{
    if (text.isEmpty() || !mayHoldSecret(text))
        return text;
    QString result = replaced(text, privateKeyPattern(), wholeMatch);
    result = replaced(result, userInfoPattern(), [](const QRegularExpressionMatch& m, QStringView) {
        return std::optional<Cut>(Cut { m.capturedEnd(), m.captured(1) + mask() + QLatin1Char('@') });
    });
    result = replaced(result, authorizationPattern(), [](const QRegularExpressionMatch& m, QStringView) {
        return std::optional<Cut>(Cut { m.capturedEnd(), m.captured(1) + m.captured(2) + mask() });
    });
    result = replaced(result, bareCredentialPattern(), [](const QRegularExpressionMatch& m, QStringView) {
        return std::optional<Cut>(Cut { m.capturedEnd(), m.captured(1) + m.captured(2) + mask() });
    });
    result = replaced(result, signedTokenPattern(), wholeMatch);
    return replaced(result, namePattern(), namedValue);
}

namespace {

// Enough of a body to redact what its first 200 characters show: a secret's
// key and its value lie within this much of each other in any real body.
constexpr qsizetype kExcerptWindow = 8 * 1024;

QString cutExcerpt(const QString& redacted, int maxChars)
{
    if (redacted.size() <= maxChars)
        return redacted;
    return redacted.left(maxChars) + QStringLiteral("...");
}

} // namespace

QString redactedExcerpt(const QByteArray& body, int maxChars)
{
    const bool cut = body.size() > kExcerptWindow;
    QString text = QString::fromUtf8(cut ? body.left(kExcerptWindow) : body);
    QString redacted = redactSensitive(text);
    if (cut && redacted.size() <= maxChars)
        return redacted + QStringLiteral("...");
    return cutExcerpt(redacted, maxChars);
}

QString redactedExcerpt(const QString& text, int maxChars)
{
    const bool cut = text.size() > kExcerptWindow;
    QString redacted = redactSensitive(cut ? text.left(kExcerptWindow) : text);
    if (cut && redacted.size() <= maxChars)
        return redacted + QStringLiteral("...");
    return cutExcerpt(redacted, maxChars);
}

QString redactData(const Json& value)
{
    if (value.is_null())
        return QString();
    return redactedJson(value, 0);
}

QString redactData(const QVariant& value)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return QString();
    return redactedVariant(value, 0);
}
