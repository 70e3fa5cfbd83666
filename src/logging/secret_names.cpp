#include "logging/secret_names.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace secret_names {

namespace {

// How a rule's word meets a name's last word.
enum class Match {
    last, // the last word is the word
    suffix, // the last word ends with it ("dbpassword", "accesstoken")
};

// One row of the table: the word, how it meets the last word, what the name
// bears when it is the only word, and when other words stand before it.
// A row with qualifiers bears `compound` only when one of the words before
// the last is one of them, else nothing.
struct NameRule {
    const char16_t* word;
    Match match;
    SecretName alone;
    SecretName compound;
    std::span<const char16_t* const> qualifiers = {};
};

using S = SecretName;

constexpr std::array<const char16_t*, 1> kSessionWord = { u"session" };
constexpr std::array<const char16_t*, 11> kOpeningKeyWords = { u"api", u"secret", u"private", u"auth",
    u"client", u"encryption", u"signing", u"master", u"session", u"json", u"access" };

// The first row that meets the last word decides.
std::span<const NameRule> table()
{
    static const NameRule rows[] = {
        { u"cookie", Match::last, S::cookies, S::cookies },
        { u"passphrase", Match::suffix, S::wholeLine, S::wholeLine },
        { u"password", Match::suffix, S::strong, S::strong },
        { u"passwd", Match::suffix, S::strong, S::strong },
        { u"secret", Match::suffix, S::strong, S::strong },
        { u"sessid", Match::suffix, S::strong, S::strong },
        { u"sessionid", Match::suffix, S::strong, S::strong },
        { u"apikey", Match::suffix, S::strong, S::strong },
        { u"pwd", Match::last, S::strong, S::strong },
        { u"pw", Match::last, S::strong, S::strong },
        { u"passcode", Match::last, S::strong, S::strong },
        { u"bearer", Match::last, S::strong, S::strong },
        { u"authorization", Match::last, S::strong, S::strong },
        { u"id", Match::last, S::none, S::strong, kSessionWord },
        { u"token", Match::last, S::token, S::strong },
        { u"token", Match::suffix, S::strong, S::strong }, // accesstoken, authtoken
        { u"jwt", Match::last, S::token, S::strong },
        // A session names a counter or a setting as often as a cookie: only
        // in code (?session=..., "session": ...) is its value taken.
        { u"session", Match::last, S::weak, S::weak },
        // An account's or a call's sid names it; only a session's opens it.
        { u"sid", Match::last, S::weak, S::weak, kSessionWord },
        { u"ticket", Match::last, S::weak, S::weak },
        { u"pass", Match::last, S::weak, S::strong },
        { u"auth", Match::last, S::weak, S::strong },
        { u"sig", Match::last, S::weak, S::strong },
        { u"signature", Match::last, S::weak, S::strong },
        { u"credential", Match::last, S::weak, S::strong },
        { u"credentials", Match::last, S::weak, S::strong },
        // A key that opens something (SORT_KEY, PUBLIC_KEY, CACHE_KEY open nothing).
        { u"key", Match::last, S::weak, S::strong, kOpeningKeyWords },
    };
    return rows;
}

// Words that mark a secret wherever they stand in a key of structured data.
constexpr std::array kAlwaysInKeys
    = { u"password", u"passphrase", u"secret", u"token", u"credential", u"apikey", u"api_key", u"privatekey",
          u"private_key", u"signingkey", u"signing_key", u"jsonkey", u"json_key", u"authorization" };

// One-word keys of one-time codes.
constexpr std::array kCodeKeys = { u"code", u"otp" };

constexpr std::array kQualifiers = { u"api", u"access", u"refresh", u"auth", u"client", u"private", u"secret",
    u"session", u"signing", u"encryption" };

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool meets(const NameRule& rule, const QString& last)
{
    const QStringView word(rule.word);
    return rule.match == Match::last ? last == word : last.endsWith(word);
}

} // namespace

QStringList words(QStringView name)
{
    QStringList out;
    QString word;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-')
            || c == QLatin1Char('.')) {
            if (!word.isEmpty())
                out << std::exchange(word, QString());
            continue;
        }
        if (c.isUpper() && i > 0 && (name[i - 1].isLower() || isAsciiDigit(name[i - 1])) && !word.isEmpty())
            out << std::exchange(word, QString());
        word += c.toLower();
    }
    if (!word.isEmpty())
        out << word;
    return out;
}

SecretName read(QStringView name)
{
    const QStringList all = words(name);
    if (all.isEmpty())
        return SecretName::none;
    const QString& last = all.back();
    const bool compound = all.size() > 1;
    for (const NameRule& rule : table()) {
        if (!meets(rule, last))
            continue;
        if (!compound)
            return rule.alone;
        if (rule.qualifiers.empty())
            return rule.compound;
        for (qsizetype k = 0; k + 1 < all.size(); ++k) {
            if (std::any_of(rule.qualifiers.begin(), rule.qualifiers.end(),
                    [&all, k](const char16_t* q) { return all.at(k) == QStringView(q); }))
                return rule.compound;
        }
        return SecretName::none;
    }
    return SecretName::none;
}

SecretName readKey(QStringView key)
{
    const SecretName kind = read(key);
    if (kind != SecretName::none)
        return kind;
    const QString lower = key.toString().toLower();
    if (std::any_of(kAlwaysInKeys.begin(), kAlwaysInKeys.end(),
            [&lower](const char16_t* word) { return lower.contains(QStringView(word)); }))
        return SecretName::strong;
    if (std::any_of(kCodeKeys.begin(), kCodeKeys.end(), [&lower](const char16_t* k) { return lower == k; }))
        return SecretName::weak;
    return SecretName::none;
}

bool isSecretKey(QStringView key)
{
    return readKey(key) != SecretName::none;
}

const QString& lastWordAlternation()
{
    static const QString alternation = [] {
        QStringList words;
        for (const NameRule& rule : table()) {
            const QString word = QString::fromUtf16(rule.word);
            // An id bears a secret only after "session", written below.
            if (rule.alone == SecretName::none || words.contains(word))
                continue;
            if (!words.contains(word))
                words << word;
        }
        // The name may be written "session-id", "session.id", "session_id".
        words << QStringLiteral("session[_.-]?id");
        // Longest first, so that "password" is not read as "pass".
        std::stable_sort(words.begin(), words.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return words.join(QLatin1Char('|'));
    }();
    return alternation;
}

const QStringList& hintWords()
{
    static const QStringList words = [] {
        QStringList out;
        const auto add = [&out](const char16_t* word) {
            const QString w = QString::fromUtf16(word);
            if (!out.contains(w))
                out << w;
        };
        for (const NameRule& rule : table()) {
            if (rule.alone != SecretName::none)
                add(rule.word);
        }
        for (const char16_t* word : kAlwaysInKeys)
            add(word);
        for (const char16_t* word : kCodeKeys)
            add(word);
        return out;
    }();
    return words;
}

bool isQualifier(QStringView word)
{
    return std::any_of(kQualifiers.begin(), kQualifiers.end(),
        [&word](const char16_t* q) { return word.compare(QStringView(q), Qt::CaseInsensitive) == 0; });
}

const QString& schemeAlternation()
{
    static const QString alternation = QStringLiteral(
        "bearer|basic|token|digest|negotiate|ntlm|dpop|hoba|mutual|oauth|jwt|key|api-?key|ssws");
    return alternation;
}

bool looksLikeASecret(QStringView value)
{
    while (!value.isEmpty() && QStringView(u"([{<\"'").contains(value.front()))
        value = value.mid(1);
    while (!value.isEmpty() && QStringView(u".,;:!?)]}>\"'").contains(value.back()))
        value.chop(1);
    if (value.size() < 6)
        return false;
    bool letter = false;
    bool digitOrSign = false;
    for (const QChar c : value) {
        if (c.isLetter())
            letter = true;
        else if (isAsciiDigit(c) || !QStringView(u"-_'\u2019.,").contains(c))
            digitOrSign = true;
    }
    return letter && digitOrSign;
}

qsizetype quotedLength(QStringView rest)
{
    const bool escapedQuotes = rest.startsWith(QLatin1Char('\\'));
    const QChar quote = rest[escapedQuotes ? 1 : 0];
    qsizetype i = escapedQuotes ? 2 : 1;
    for (; i < rest.size() && rest[i] != QLatin1Char('\n'); ++i) {
        if (escapedQuotes) {
            if (rest[i] == QLatin1Char('\\') && i + 1 < rest.size() && rest[i + 1] == quote)
                return i + 2;
        } else if (rest[i] == QLatin1Char('\\')) {
            if (i + 1 < rest.size() && rest[i + 1] != QLatin1Char('\n'))
                ++i;
        } else if (rest[i] == quote) {
            return i + 1;
        }
    }
    return std::min(i, rest.size());
}

} // namespace secret_names
