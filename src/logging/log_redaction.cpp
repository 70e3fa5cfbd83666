#include "logging/log_redaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int maxDepth = 8;

const QString& mask()
{
    static const QString value = QStringLiteral("***");
    return value;
}

const QStringList& keyFragments()
{
    static const QStringList fragments = {
        QStringLiteral("password"),
        QStringLiteral("passphrase"),
        QStringLiteral("token"),
        QStringLiteral("secret"),
        QStringLiteral("credential"),
        QStringLiteral("apikey"),
        QStringLiteral("api_key"),
        QStringLiteral("privatekey"),
        QStringLiteral("private_key"),
        QStringLiteral("signingkey"),
        QStringLiteral("signing_key"),
        QStringLiteral("jsonkey"),
        QStringLiteral("json_key"),
        QStringLiteral("authorization"),
    };
    return fragments;
}

const QStringList& exactKeys()
{
    static const QStringList keys = { QStringLiteral("code"), QStringLiteral("otp") };
    return keys;
}

QString keyAlternation()
{
    const QString fragmentKey = QStringLiteral("[A-Za-z0-9_]*(?:") + keyFragments().join(QLatin1Char('|'))
        + QStringLiteral(")[A-Za-z0-9_]*");
    const QString exactKey = QStringLiteral("(?:") + exactKeys().join(QLatin1Char('|')) + QStringLiteral(")");
    return QStringLiteral("(?:") + fragmentKey + QStringLiteral("|") + exactKey + QStringLiteral(")");
}

const QString& keyStart()
{
    static const QString piece = QStringLiteral(R"((?<![A-Za-z0-9_])(['"]?)");
    return piece;
}

// Case-insensitive; "." stops at a line feed; \s and the classes stay ASCII.
const QRegularExpression& quotedPattern()
{
    static const QRegularExpression pattern(
        keyStart() + keyAlternation() + QStringLiteral(R"(['"]?\s*[:=]\s*)(['"])(?:\\.|(?!\2).)*\2)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& unquotedPattern()
{
    static const QRegularExpression pattern(
        keyStart() + keyAlternation() + QStringLiteral(R"(['"]?\s*[:=]\s*)([^,}\]\n]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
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
    const QString lower = key.toLower();
    if (exactKeys().contains(lower))
        return true;
    for (const QString& fragment : keyFragments()) {
        if (lower.contains(fragment))
            return true;
    }
    return false;
}

namespace {

// Whether the patterns could find anything in `text`: each needs a key (one
// of the fragments or exact keys, in any case) and a ':' or '=' after it.
// Text other than ASCII always goes to the patterns, whose case folding is
// Unicode's.
bool mayHoldSecret(const QString& text)
{
    bool separator = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
        separator = separator || c == u':' || c == u'=';
    }
    if (!separator)
        return false;
    const auto found = [&text](const QStringList& keys) {
        return std::any_of(keys.begin(), keys.end(),
            [&text](const QString& key) { return text.contains(key, Qt::CaseInsensitive); });
    };
    return found(keyFragments()) || found(exactKeys());
}

} // namespace

QString redactSensitive(const QString& text)
{
    if (text.isEmpty() || !mayHoldSecret(text))
        return text;
    QString result = text;
    result.replace(quotedPattern(), QStringLiteral("\\1\"") + mask() + QStringLiteral("\""));
    result.replace(unquotedPattern(), QStringLiteral("\\1") + mask());
    return result;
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
