#include "data/desktop_context/desktop_context_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

using QRE = QRegularExpression;

const QStringList& sensitiveKeywords()
{
    static const QStringList words {
        // sign-in and credentials
        QStringLiteral("password"),
        QStringLiteral("passwd"),
        QStringLiteral("pwd"),
        QStringLiteral("log in"),
        QStringLiteral("login"),
        QStringLiteral("sign in"),
        QStringLiteral("sign-in"),
        QStringLiteral("signin"),
        QStringLiteral("otp"),
        QStringLiteral("one-time password"),
        QStringLiteral("one time password"),
        QStringLiteral("two-factor"),
        QStringLiteral("two factor"),
        QStringLiteral("2fa"),
        QStringLiteral("authenticator"),
        QStringLiteral("security code"),
        QStringLiteral("verification code"),
        QStringLiteral("credential"),
        QStringLiteral("password manager"),
        // money
        QStringLiteral("netbanking"),
        QStringLiteral("net banking"),
        QStringLiteral("bank account"),
        QStringLiteral("bank statement"),
        QStringLiteral("ifsc"),
        QStringLiteral("upi pin"),
        QStringLiteral("credit card number"),
        QStringLiteral("debit card number"),
        QStringLiteral("cvv"),
        QStringLiteral("tax return"),
        QStringLiteral("salary slip"),
        QStringLiteral("payroll"),
        QStringLiteral("brokerage"),
        QStringLiteral("demat"),
        QStringLiteral("portfolio statement"),
        QStringLiteral("loan application"),
        QStringLiteral("credit score"),
        QStringLiteral("routing number"),
        // health
        QStringLiteral("medical record"),
        QStringLiteral("diagnosis"),
        QStringLiteral("prescription"),
        QStringLiteral("patient chart"),
        QStringLiteral("lab report"),
        QStringLiteral("health insurance"),
        QStringLiteral("therapy session"),
        QStringLiteral("mental health"),
        QStringLiteral("clinical notes"),
        QStringLiteral("ehr"),
        // employment and legal
        QStringLiteral("performance review"),
        QStringLiteral("termination"),
        QStringLiteral("lawsuit"),
        QStringLiteral("litigation"),
        QStringLiteral("nda"),
        QStringLiteral("non-disclosure"),
        QStringLiteral("disciplinary"),
        QStringLiteral("hr case"),
        QStringLiteral("employee record"),
        QStringLiteral("background check"),
        QStringLiteral("severance"),
        // identity documents
        QStringLiteral("passport number"),
        QStringLiteral("social security"),
        QStringLiteral("ssn"),
        QStringLiteral("aadhaar"),
        QStringLiteral("driver's license"),
        QStringLiteral("drivers license"),
        QStringLiteral("date of birth"),
        QStringLiteral("personal identification"),
    };
    return words;
}

const QRE& keywordPattern()
{
    static const QRE pattern = [] {
        QStringList escaped;
        for (const QString& word : sensitiveKeywords())
            escaped << QRE::escape(word);
        QRE re(QStringLiteral("\\b(?:") + escaped.join(QLatin1Char('|')) + QStringLiteral(")\\b"),
            QRE::CaseInsensitiveOption);
        re.optimize();
        return re;
    }();
    return pattern;
}

// Control characters but the tab and the line breaks, the soft hyphen,
// zero-width characters, directional marks, the word joiner and the
// invisible operators, and the byte-order mark.
bool isInvisible(char16_t u)
{
    return (u <= 0x08) || (u >= 0x0E && u <= 0x1F) || u == 0x7F || u == 0xAD || (u >= 0x200B && u <= 0x200F)
        || (u >= 0x202A && u <= 0x202E) || (u >= 0x2060 && u <= 0x2064) || u == 0xFEFF;
}

// The line breaks other than the line feed (carriage return, vertical tab,
// form feed, next line, line and paragraph separators): read as a blank,
// so that what stood on either side is not glued together (a card and its
// expiry). A carriage return before a line feed is part of the line break.
bool isOtherLineBreak(char16_t u)
{
    return u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString digitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            digits += c;
    }
    return digits;
}

// What stands between the digit groups of a card number: a blank, a
// hyphen, one of the spaces that keep a number on one line (no-break,
// figure, thin, narrow no-break, ideographic), or the line break between
// the boxes of a form.
bool isCardSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'-' || u == 0x00A0 || u == 0x2007 || u == 0x2009 || u == 0x202F || u == 0x3000
        || u == u'\n';
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void addCount(std::vector<std::pair<QString, int>>& counts, const QString& label, int n)
{
    for (auto& [name, count] : counts) {
        if (name == label) {
            count += n;
            return;
        }
    }
    counts.emplace_back(label, n);
}

QString bracketed(const QString& label)
{
    return QLatin1Char('[') + label + QLatin1Char(']');
}

// A match's replacement and the replacements it holds (a run of digits may
// hold two card numbers). A replacer that reads what it replaces from the
// subject around the match (so that the search resumes right after the
// match when it is no secret) says where the replaced text begins and ends.
struct Replaced {
    QString text;
    int count = 1;
    qsizetype begin = -1; // in the subject; the match's start when negative
    qsizetype end = -1; // in the subject; the match's end when negative
};

// How a match of the subject is replaced: nothing (the match stays), or
// the replacement.
using Replacer = std::function<std::optional<Replaced>(const QRegularExpressionMatch&, QStringView subject)>;

// Nothing when the pattern could not run to the end of the text (an
// invalid pattern or subject, a match limit): the caller must not take the
// text as redacted.
std::optional<QString> replaceAll(const QString& text, const QRE& pattern, const QString& label,
    const Replacer& replacer, std::vector<std::pair<QString, int>>& counts)
{
    QString out;
    qsizetype last = 0;
    bool any = false;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() < last)
            continue; // inside a value replaced already
        const std::optional<Replaced> replacement = replacer(m, text);
        if (!replacement)
            continue;
        any = true;
        const qsizetype begin
            = replacement->begin >= 0 ? std::max(last, replacement->begin) : m.capturedStart();
        out += QStringView(text).mid(last, begin - last);
        out += replacement->text;
        last = replacement->end >= 0 ? replacement->end : m.capturedEnd();
        addCount(counts, label, replacement->count);
    }
    // The iterator holds the attempt after the last match: a failed one
    // ends the loop as "no more matches" would.
    if (!it.isValid())
        return std::nullopt;
    if (!any)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

struct Rule {
    QRE pattern;
    QString label;
    Replacer replacer;
};

Replacer whole(const QString& label)
{
    const QString text = bracketed(label);
    return [text](const QRegularExpressionMatch&, QStringView) {
        return std::optional<Replaced>(Replaced { text });
    };
}

// Keeps groups 1 and 2 (label and separator) and replaces the value.
Replacer keepPrefix(const QString& label)
{
    const QString text = bracketed(label);
    return [text](const QRegularExpressionMatch& m, QStringView) {
        return std::optional<Replaced>(Replaced { m.captured(1) + m.captured(2) + text });
    };
}

// Where the body of a key ends at `end` (the start of its END line) begins:
// the lines above it that are base64, each a long one or one with a digit
// or a sign a word has not; `end` when there is none.
qsizetype keyBodyAbove(QStringView subject, qsizetype end)
{
    const auto isBase64 = [](QChar c) {
        return isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('+')
            || c == QLatin1Char('/') || c == QLatin1Char('=');
    };
    qsizetype begin = end;
    while (begin > 0 && subject[begin - 1] == QLatin1Char('\n')) {
        qsizetype lineStart = begin - 1;
        bool wordless = false; // a digit or a sign
        while (lineStart > 0 && isBase64(subject[lineStart - 1])) {
            --lineStart;
            wordless = wordless || !subject[lineStart].isLetter();
        }
        const qsizetype length = begin - 1 - lineStart;
        if (length == 0 || (lineStart > 0 && subject[lineStart - 1] != QLatin1Char('\n'))
            || (length < 16 && !wordless))
            break;
        begin = lineStart;
    }
    return begin;
}

// What a name bears, read from its last word: nothing; a secret only in a
// syntax of code (a query string, a quoted name, an arrow, a markup element
// or attribute, a command-line option); a token, which in prose must look
// like one; a secret; a secret that runs to the end of the line; cookies,
// name and value pairs to the end of the line.
enum class SecretName { none, weak, token, strong, wholeLine, cookies };

// A name's words, in lower case: split at blanks, underscores, hyphens and
// dots, and where a lower-case letter or a digit meets an upper-case one.
QStringList nameWords(QStringView name)
{
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-')
            || c == QLatin1Char('.')) {
            if (!word.isEmpty())
                words << std::exchange(word, QString());
            continue;
        }
        if (c.isUpper() && i > 0 && (name[i - 1].isLower() || isAsciiDigit(name[i - 1])) && !word.isEmpty())
            words << std::exchange(word, QString());
        word += c.toLower();
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

SecretName secretName(QStringView name)
{
    const QStringList words = nameWords(name);
    if (words.isEmpty())
        return SecretName::none;
    const QString& last = words.back();
    const bool compound = words.size() > 1;
    const auto endsWith = [&last](const char* word) { return last.endsWith(QLatin1String(word)); };
    if (last == QLatin1String("cookie"))
        return SecretName::cookies;
    if (endsWith("passphrase"))
        return SecretName::wholeLine;
    if (endsWith("password") || endsWith("passwd") || endsWith("secret") || endsWith("sessid")
        || endsWith("sessionid") || endsWith("apikey") || last == QLatin1String("pwd")
        || last == QLatin1String("passcode") || last == QLatin1String("bearer")
        || last == QLatin1String("authorization"))
        return SecretName::strong;
    if (last == QLatin1String("id"))
        return compound && words.at(words.size() - 2) == QLatin1String("session") ? SecretName::strong
                                                                                  : SecretName::none;
    if (last == QLatin1String("token"))
        return compound ? SecretName::strong : SecretName::token;
    if (endsWith("token"))
        return SecretName::strong; // accesstoken, authtoken
    // A session names a counter or a setting as often as a cookie: only in
    // code (?session=..., "session": ...) is its value taken.
    if (last == QLatin1String("session"))
        return SecretName::weak;
    static const QStringList weakAlone { QStringLiteral("pass"), QStringLiteral("auth"),
        QStringLiteral("sig"), QStringLiteral("signature"), QStringLiteral("credential"),
        QStringLiteral("credentials") };
    if (weakAlone.contains(last))
        return compound ? SecretName::strong : SecretName::weak;
    if (last == QLatin1String("key")) {
        if (!compound)
            return SecretName::weak;
        // A key that opens something (SORT_KEY, PUBLIC_KEY, CACHE_KEY open nothing).
        static const QStringList opening { QStringLiteral("api"), QStringLiteral("secret"),
            QStringLiteral("private"), QStringLiteral("auth"), QStringLiteral("client"),
            QStringLiteral("encryption"), QStringLiteral("signing"), QStringLiteral("master"),
            QStringLiteral("session") };
        for (qsizetype k = 0; k + 1 < words.size(); ++k) {
            if (opening.contains(words.at(k)))
                return SecretName::strong;
        }
    }
    return SecretName::none;
}

// Whether a value written in prose ("password is ...", "token: ...") looks
// like a secret rather than a word: six characters or more once the marks
// around a word are taken off, letters with a digit or a sign a word (or an
// identifier) has not.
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

// The length of the quoted string at the start of `rest` (its quotes
// included; a quote escaped with a backslash is inside it), or of the rest
// of its line when the string is not closed on it. A string quoted with
// escaped quotes (JSON inside a JSON string) ends at the next escaped
// quote.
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

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// A value may be quoted as a name is, or in backticks (a literal in prose).
bool opensValue(QChar c)
{
    return isQuote(c) || c == QLatin1Char('`');
}

// A secret-bearing name, a separator and a value, in every syntax people
// paste. The pattern finds the word a secret-bearing name ends with, the
// quote that closes a quoted name and the separator; the name is read back
// from the subject, what it bears and where its value ends are read by
// namedSecret(). The match ends at the separator and the value is read from
// the subject, so that after a name whose value is no secret the search
// goes on right after the separator.
const QRE& namedSecretPattern()
{
    static const QRE pattern = [] {
        QRE re(
            QStringLiteral(
                // 1: the word the name ends with
                "(password|passwd|pwd|pass|passphrase|passcode|secret|token|key|auth|authorization|bearer|"
                "sig|signature|session|sessid|session[_.-]?id|cookie|credentials?|apikey)(?![A-Za-z0-9_.-])"
                // 2: the quote that closes a quoted name, escaped in a JSON string
                "((?:\\\\?[\"'])?)"
                // 3: the separator
                "(\\s*(?:=>|:=|={1,3}|[:\\x{FF1A}](?!:|//))\\s*|>|\\t+|\\s+value\\s*=\\s*|"
                "[ ]+is(?:[ ]*:)?[ ]+|[ ]+)"),
            QRE::CaseInsensitiveOption);
        re.optimize();
        return re;
    }();
    return pattern;
}

bool isNameCharacter(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_') || c == QLatin1Char('-')
        || c == QLatin1Char('.');
}

// Where the name that ends with the word at `word` begins: the run of name
// characters before it, and a word before that and a blank when the two are
// a two-word name ("api key", "access token", "client secret").
qsizetype nameStart(QStringView subject, qsizetype word)
{
    qsizetype start = word;
    while (start > 0 && isNameCharacter(subject[start - 1]))
        --start;
    if (start > 1 && subject[start - 1] == QLatin1Char(' ')) {
        qsizetype first = start - 1;
        while (first > 0 && subject[first - 1].isLetter() && subject[first - 1].unicode() < 0x80)
            --first;
        static const QStringList qualifiers { QStringLiteral("api"), QStringLiteral("access"),
            QStringLiteral("refresh"), QStringLiteral("auth"), QStringLiteral("client"),
            QStringLiteral("private"), QStringLiteral("secret"), QStringLiteral("session"),
            QStringLiteral("signing"), QStringLiteral("encryption") };
        const QStringView qualifier = subject.mid(first, start - 1 - first);
        if ((first == 0 || !isNameCharacter(subject[first - 1]))
            && std::any_of(qualifiers.begin(), qualifiers.end(),
                [&qualifier](const QString& q) { return qualifier.compare(q, Qt::CaseInsensitive) == 0; }))
            start = first;
    }
    return start;
}

// The replacer of the secret-bearing names: groups 1 to 3 are the word the
// name ends with, the quote that closes the name and the separator; the
// value is read from the subject after the match, as far as its end. A
// value that is itself a secret-bearing name with its value is no value;
// `nested` asks only whether such a name inside a value takes its own value
// (an empty replacement when it does).
std::optional<Replaced> readNamedSecret(const QRegularExpressionMatch& m, QStringView subject, bool nested)
{
    const qsizetype start = nameStart(subject, m.capturedStart(1));
    const QStringView name = subject.mid(start, m.capturedEnd(1) - start);
    const SecretName kind = secretName(name);
    if (kind == SecretName::none)
        return std::nullopt;
    const QChar before = start > 0 ? subject[start - 1] : QChar();
    const bool quotedName = !m.capturedView(2).isEmpty();
    const QStringView separator = m.capturedView(3);
    const QStringView mark = separator.trimmed();
    const QStringView rest = subject.mid(m.capturedEnd());

    // The syntax the separator and what stands around the name make.
    const bool option = name.startsWith(QLatin1Char('-')) && (start == 0 || subject[start - 1].isSpace());
    bool code = quotedName || option || mark == QLatin1String("=>");
    bool prose = false;
    bool query = false;
    bool element = false;
    if (separator == QLatin1String(">")) {
        if (before != QLatin1Char('<'))
            return std::nullopt;
        element = code = true;
    } else if (mark.startsWith(QLatin1String("value"), Qt::CaseInsensitive)) {
        if (!quotedName)
            return std::nullopt; // key="..." value="..." and name="..." value="..."
    } else if (mark.isEmpty() ? !separator.contains(QLatin1Char('\t'))
                              : mark.startsWith(QLatin1String("is"), Qt::CaseInsensitive)) {
        if (quotedName)
            return std::nullopt; // an attribute, then the next one
        prose = !code; // a command-line option takes its value after a blank
    } else if (separator == QLatin1String("=")
        && (before == QLatin1Char('?') || before == QLatin1Char('&'))) {
        query = code = true;
    }
    if (kind == SecretName::weak && !code)
        return std::nullopt;

    // The value: whether it is taken is read from its first characters, and
    // only a value taken is read to its end, so that a value turned down
    // (searched again for names from its start on) is not read again and
    // again.
    if (rest.isEmpty() || rest.startsWith(QLatin1String("[REDACTED")) || rest.startsWith(QLatin1Char('{'))
        || rest.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const auto isLineFeed = [](QChar c) { return c == QLatin1Char('\n'); };
    const auto ends = [query](QChar c) {
        return c.isSpace()
            || (query
                && (c == QLatin1Char('&') || c == QLatin1Char('#') || isQuote(c) || c == QLatin1Char('<')
                    || c == QLatin1Char('>')));
    };
    bool quotedValue
        = opensValue(rest[0]) || (rest.size() > 1 && rest[0] == QLatin1Char('\\') && isQuote(rest[1]));
    if (quotedValue && prose) {
        // In prose a quote left open ("Bearer " + token) opens no value.
        const qsizetype quoted = quotedLength(rest.left(128));
        quotedValue = quoted > 1 && rest[quoted - 1] == rest[0];
    }
    qsizetype length = 0;
    if (element) {
        // To the closing tag; it is looked for no further than the next
        // opening angle bracket.
        while (length < rest.size() && rest[length] != QLatin1Char('<') && !isLineFeed(rest[length]))
            ++length;
        if (length == rest.size() || isLineFeed(rest[length])) {
            // Closed on a later line, or cut off at the end of the text.
            if (length != rest.size())
                return std::nullopt;
        } else if (!rest.mid(length).startsWith(QLatin1String("</"))) {
            return std::nullopt;
        }
        if (length == 0)
            return std::nullopt;
    } else if (!quotedValue) {
        if (ends(rest[0]))
            return std::nullopt;
        // What an unquoted value in prose looks like is read from its first
        // characters.
        if (prose || (kind == SecretName::token && !code)) {
            qsizetype n = 0;
            while (n < rest.size() && n < 64 && !ends(rest[n]))
                ++n;
            if (!looksLikeASecret(rest.left(n)))
                return std::nullopt;
        }
        // A cookie header's value is pairs ("Cookie: session=..."), not a
        // word about cookies.
        if (kind == SecretName::cookies) {
            qsizetype n = 0;
            while (n < rest.size() && n < 64 && !isLineFeed(rest[n]) && rest[n] != QLatin1Char('='))
                ++n;
            if (n == rest.size() || rest[n] != QLatin1Char('='))
                return std::nullopt;
        }
    }
    if (nested)
        return Replaced {};
    // "password 'password' => '...'", "password:\n  secret: ...": the pair
    // after the separator is read on its own.
    qsizetype at = m.capturedEnd();
    if (rest.size() > 1 && rest[0] == QLatin1Char('\\') && isQuote(rest[1]))
        at += 2;
    else if (opensValue(rest[0]) || rest[0] == QLatin1Char(':'))
        at += 1;
    qsizetype innerEnd = at;
    while (innerEnd < subject.size() && isNameCharacter(subject[innerEnd]))
        ++innerEnd;
    // The word a name ends with is 3 to 13 characters long.
    for (qsizetype word = std::max(at, innerEnd - 13); word + 3 <= innerEnd; ++word) {
        const QRegularExpressionMatch inner = namedSecretPattern().match(
            subject, word, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (inner.hasMatch() && inner.capturedEnd(1) == innerEnd) {
            if (readNamedSecret(inner, subject, true))
                return std::nullopt;
            break;
        }
    }

    if (element) {
        // Its length was read above.
    } else if (quotedValue) {
        length = quotedLength(rest);
    } else if (kind == SecretName::wholeLine || kind == SecretName::cookies) {
        while (length < rest.size() && !isLineFeed(rest[length]))
            ++length;
        while (length > 0 && rest[length - 1].isSpace())
            --length;
    } else {
        while (length < rest.size() && !ends(rest[length]))
            ++length;
    }
    Replaced out { m.captured(0) + bracketed(QStringLiteral("REDACTED-SECRET")) };
    out.end = m.capturedEnd() + length;
    return out;
}

std::optional<Replaced> namedSecret(const QRegularExpressionMatch& m, QStringView subject)
{
    return readNamedSecret(m, subject, false);
}

// Whether digit groups of these sizes are written as cards are: in fours
// with a shorter last group (4-4-4-4, 4-4-4-4-3), or 4-6-5 and 4-6-4.
bool cardShaped(const std::vector<int>& sizes, int first, int last)
{
    const int n = last - first + 1;
    if (n == 3 && sizes[std::size_t(first)] == 4 && sizes[std::size_t(first) + 1] == 6)
        return sizes[std::size_t(last)] == 5 || sizes[std::size_t(last)] == 4;
    for (int k = first; k < last; ++k) {
        if (sizes[std::size_t(k)] != 4)
            return false;
    }
    return sizes[std::size_t(last)] <= 4;
}

// The Luhn check over digit values, the last of them the check digit.
bool passesLuhn(const std::uint8_t* first, const std::uint8_t* last)
{
    int sum = 0;
    bool doubleIt = false;
    while (last != first) {
        int d = *--last;
        if (doubleIt) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubleIt = !doubleIt;
    }
    return sum % 10 == 0;
}

// The card numbers in a run of digit groups: the whole run, or the windows
// of 13 to 19 digits inside it that begin and end at a group boundary and
// are grouped as a card (or are one group), that pass the Luhn check; the
// longest first (the leftmost of equal ones), none overlapping one taken.
// A run longer than a card (a card beside a date, a quantity or a code)
// thus loses the card and keeps the rest, and a row of other numbers (a
// phone number beside a date) is not searched for one. The run with each
// card replaced; nothing when none passes.
std::optional<Replaced> redactCardsInRun(QStringView run, const QString& replacement)
{
    std::vector<qsizetype> starts; // where each group begins and ends in the run
    std::vector<qsizetype> ends;
    std::vector<int> before; // the digits before each group, then all of them
    std::vector<int> sizes;
    std::vector<std::uint8_t> digits;
    for (qsizetype i = 0; i < run.size();) {
        if (!isAsciiDigit(run[i])) {
            ++i;
            continue;
        }
        starts.push_back(i);
        before.push_back(int(digits.size()));
        for (; i < run.size() && isAsciiDigit(run[i]); ++i)
            digits.push_back(std::uint8_t(run[i].unicode() - u'0'));
        ends.push_back(i);
        sizes.push_back(int(digits.size()) - before.back());
    }
    before.push_back(int(digits.size()));
    const auto luhn
        = [&digits](int from, int to) { return passesLuhn(digits.data() + from, digits.data() + to); };
    struct Window {
        int first;
        int last;
        int length;
    };
    std::vector<Window> passing;
    const int groups = int(starts.size());
    for (int i = 0; i < groups; ++i) {
        for (int j = i; j < groups; ++j) {
            const int length = before[std::size_t(j) + 1] - before[std::size_t(i)];
            if (length > 19)
                break;
            if (length < 13)
                continue;
            const bool whole = i == 0 && j == groups - 1;
            if ((whole || i == j || cardShaped(sizes, i, j))
                && luhn(before[std::size_t(i)], before[std::size_t(j) + 1]))
                passing.push_back({ i, j, length });
        }
    }
    if (passing.empty())
        return std::nullopt;
    std::stable_sort(
        passing.begin(), passing.end(), [](const Window& a, const Window& b) { return a.length > b.length; });
    std::vector<bool> used(std::size_t(groups), false);
    std::vector<Window> taken;
    for (const Window& w : passing) {
        if (std::any_of(used.begin() + w.first, used.begin() + w.last + 1, [](bool u) { return u; }))
            continue;
        std::fill(used.begin() + w.first, used.begin() + w.last + 1, true);
        taken.push_back(w);
    }
    std::sort(taken.begin(), taken.end(), [](const Window& a, const Window& b) { return a.first < b.first; });
    Replaced out;
    out.count = int(taken.size());
    qsizetype copied = 0;
    for (const Window& w : taken) {
        out.text += run.mid(copied, starts[std::size_t(w.first)] - copied);
        out.text += replacement;
        copied = ends[std::size_t(w.last)];
    }
    out.text += run.mid(copied);
    return out;
}

QRE ci(const QString& pattern)
{
    return QRE(pattern, QRE::CaseInsensitiveOption);
}

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> list = [] {
        const QString privateKey = QStringLiteral("REDACTED-PRIVATE-KEY");
        const QString key = QStringLiteral("REDACTED-KEY");
        const QString token = QStringLiteral("REDACTED-TOKEN");
        const QString secret = QStringLiteral("REDACTED-SECRET");
        const QString card = QStringLiteral("REDACTED-CARD");
        const QString plain = QStringLiteral("REDACTED");
        const QString id = QStringLiteral("REDACTED-ID");
        const QString account = QStringLiteral("REDACTED-ACCOUNT");
        const QString code = QStringLiteral("REDACTED-CODE");
        const QString cardText = bracketed(card);
        const QString idText = bracketed(id);
        std::vector<Rule> r;
        // A private key from its BEGIN line to its END line, or to the end
        // of the text when the END line was cut off or is off screen (PEM,
        // OpenSSH, PGP blocks, the four-dash SSH2 form).
        const QString keyMarker = QStringLiteral(" (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)? ?-{4,5}");
        r.push_back({ QRE(QStringLiteral("-{4,5} ?BEGIN") + keyMarker
                          + QStringLiteral("[\\s\\S]*?(?:-{4,5} ?END") + keyMarker + QStringLiteral("|\\z)")),
            privateKey, whole(privateKey) });
        // The END line of a key whose BEGIN line is off screen, with the
        // lines of its body above it, read back from the subject.
        r.push_back({ QRE(QStringLiteral("^-{4,5} ?END") + keyMarker, QRE::MultilineOption), privateKey,
            [text = bracketed(privateKey)](
                const QRegularExpressionMatch& m, QStringView subject) -> std::optional<Replaced> {
                const qsizetype begin = keyBodyAbove(subject, m.capturedStart());
                if (begin == m.capturedStart())
                    return std::nullopt;
                Replaced out { text };
                out.begin = begin;
                return out;
            } });
        r.push_back({ QRE(QStringLiteral("\\b(?:AKIA|ASIA)[A-Z0-9]{16}\\b")), key, whole(key) });
        r.push_back({ QRE(QStringLiteral("\\beyJ[A-Za-z0-9_-]{2,}\\.[A-Za-z0-9_-]{5,}\\.[A-Za-z0-9_-]{5,}")),
            token, whole(token) });
        r.push_back({ QRE(QStringLiteral("\\bxox[baprs]-[A-Za-z0-9-]{10,}\\b")), token, whole(token) });
        r.push_back({ QRE(QStringLiteral("\\bgh[pousr]_[A-Za-z0-9]{20,}\\b")), token, whole(token) });
        r.push_back({ QRE(QStringLiteral("\\bgithub_pat_[A-Za-z0-9_]{50,}\\b")), token, whole(token) });
        r.push_back({ QRE(QStringLiteral("\\bxapp-\\d-[A-Za-z0-9-]{10,}\\b")), token, whole(token) });
        r.push_back({ QRE(QStringLiteral("\\bwhsec_[A-Za-z0-9]{20,}\\b")), secret, whole(secret) });
        r.push_back(
            { QRE(QStringLiteral("\\b(?:sk|pk|rk)_(?:live|test)_[A-Za-z0-9]{10,}\\b")), key, whole(key) });
        r.push_back({ QRE(QStringLiteral("\\bsk-(?:ant-)?[A-Za-z0-9_-]{20,}\\b")), key, whole(key) });
        r.push_back({ QRE(QStringLiteral("\\bAIza[A-Za-z0-9_-]{35}\\b")), key, whole(key) });
        // The password of a URL's user information (postgres://user:pw@host,
        // redis://:pw@host, https://user:pw@git...); the user information
        // ends at the last at sign of the authority.
        r.push_back({ ci(QStringLiteral("(?<![a-z0-9+.-])([a-z][a-z0-9+.-]*+://[^\\s:/?#@\\[\\]\"'<>]*+:)"
                                        "((?!\\[REDACTED)[^\\s/?#\"'<>]+)@")),
            secret,
            [text = bracketed(secret)](
                const QRegularExpressionMatch& m, QStringView) -> std::optional<Replaced> {
                return Replaced { m.captured(1) + text + QLatin1Char('@') };
            } });
        // A user and password given to curl (-u, --user, and the proxy's).
        r.push_back(
            { ci(QStringLiteral(
                  "(\\bcurl\\b[^\\n]{0,1000}?\\s(?:-u|--user|--proxy-user)(?:\\s+|=)[\"']?[^\\s:\"']*:)"
                  "((?!\\[REDACTED)[^\\s\"']+)")),
                secret,
                [text = bracketed(secret)](const QRegularExpressionMatch& m,
                    QStringView) -> std::optional<Replaced> { return Replaced { m.captured(1) + text }; } });
        // Between a label and its value: the quote that closes a quoted key
        // (JSON, a dictionary), blanks, a colon (full-width too) or an
        // equals sign, blanks.
        const QString separator = QStringLiteral("([\"']?\\s*[:=\\x{FF1A}]\\s*)");
        // An authorization value is a scheme and its credential: the
        // secret-bearing names below would take the scheme word alone.
        const QString schemes = QStringLiteral("(?:bearer|basic|token|digest|negotiate|ntlm|dpop|hoba|mutual|"
                                               "oauth|jwt|key|api-?key|ssws)\\s+");
        r.push_back({ ci(QStringLiteral("(authorization|auth)") + separator + QStringLiteral("(\"") + schemes
                          + QStringLiteral("[^\"]*\"|'") + schemes + QStringLiteral("[^']*'|[\"']?") + schemes
                          + QStringLiteral("\\S+)")),
            secret, keepPrefix(secret) });
        // A secret-bearing name, a separator and a value, in every syntax
        // people paste (namedSecretPattern(), namedSecret()).
        r.push_back({ namedSecretPattern(), secret, namedSecret });
        // A label and its value in two nodes of a form, each on its line. A
        // two-word label is written with an underscore, a hyphen, a blank or
        // nothing between its words.
        const QString labels = QStringLiteral(
            "password|passwd|pwd|secret|api[_ -]?key|x-api-key|access[_ -]?token|refresh[_ -]?token|bearer|"
            "authorization|client[_ -]?secret|private[_ -]?key");
        r.push_back(
            { QRE(QStringLiteral("^(") + labels + QStringLiteral(")(\\n)((?!\\[REDACTED)(?![•*]+$)\\S+)$"),
                  QRE::CaseInsensitiveOption | QRE::MultilineOption),
                secret, keepPrefix(secret) });
        // 13 or more digits in groups joined by single separators; the
        // cards inside are found by redactCardsInRun().
        const auto cards
            = [cardText](const QRegularExpressionMatch& m, QStringView) -> std::optional<Replaced> {
            return redactCardsInRun(m.capturedView(0), cardText);
        };
        r.push_back({ QRE(QStringLiteral(
                          "\\b\\d(?:[ \\-\\x{00A0}\\x{2007}\\x{2009}\\x{202F}\\x{3000}]?\\d){12,}\\b")),
            card, cards });
        // A card typed into boxes, one group a line, under its label.
        r.push_back(
            { QRE(QStringLiteral("((?:card|credit|debit)[^\\d\\n]{0,40}\\n)(\\d{3,6}(?:\\n\\d{3,6}){2,})$"),
                  QRE::CaseInsensitiveOption | QRE::MultilineOption),
                card, [cardText](const QRegularExpressionMatch& m, QStringView) -> std::optional<Replaced> {
                    std::optional<Replaced> boxes = redactCardsInRun(m.capturedView(2), cardText);
                    if (boxes)
                        boxes->text.prepend(m.captured(1));
                    return boxes;
                } });
        r.push_back({ ci(QStringLiteral("(cvv2?|cvc2?|security code)(\\s*[:=]?\\s*)(\\d{3,4})\\b")), plain,
            keepPrefix(plain) });
        // An identity number; the match is its first group and the rest is
        // read in a lookahead, so that after a number that fails its check
        // (a year before the real one) the search goes on at the next group.
        r.push_back({ QRE(QStringLiteral("\\b[2-9]\\d{3}(?=([ -]?\\d{4}[ -]?\\d{4})\\b)")), id,
            [idText](const QRegularExpressionMatch& m, QStringView) -> std::optional<Replaced> {
                const QString digits = digitsOnly(m.captured(0) + m.captured(1));
                if (digits.size() != 12 || !desktop_text::verhoeffValid(digits))
                    return std::nullopt;
                Replaced out { idText };
                out.end = m.capturedEnd(1);
                return out;
            } });
        r.push_back({ QRE(QStringLiteral("\\b[A-Z]{5}\\d{4}[A-Z]\\b")), id, whole(id) });
        r.push_back({ QRE(QStringLiteral("\\b[A-Z]{4}0[A-Z0-9]{6}\\b")), id, whole(id) });
        r.push_back(
            { ci(QStringLiteral("((?:a/c|acct|account)(?:\\s*(?:no\\.?|number))?)([\\s:=-]*)(\\d{9,18})\\b")),
                account, keepPrefix(account) });
        r.push_back(
            { ci(QStringLiteral("\\b[\\w.-]{2,}@(?:okhdfcbank|okicici|oksbi|okaxis|ybl|paytm|upi|apl|ibl)"
                                "\\b(?!\\.[a-z])")),
                id, whole(id) });
        r.push_back({ QRE(QStringLiteral("\\b\\d{3}-\\d{2}-\\d{4}\\b")), id, whole(id) });
        r.push_back({ ci(QStringLiteral("(otp|verification code|one[- ]time (?:password|code|pin))"
                                        "(\\s*(?:is|:|=)?\\s*)(\\d{4,8})\\b")),
            code, keepPrefix(code) });
        for (Rule& rule : r)
            rule.pattern.optimize();
        return r;
    }();
    return list;
}

std::optional<QString> redactHighEntropyBlobs(
    const QString& text, std::vector<std::pair<QString, int>>& counts)
{
    static const QRE blob(QStringLiteral("[A-Za-z0-9+/=_-]{32,}"));
    static const QRE hint = ci(QStringLiteral("(token|secret|key|credential|password|auth|api[_-]?key)"));
    const QString label = QStringLiteral("REDACTED-SECRET");
    const QString replacement = bracketed(label);
    bool hintFailed = false;
    std::optional<QString> out = replaceAll(
        text, blob, label,
        [&text, &replacement, &hintFailed](
            const QRegularExpressionMatch& m, QStringView) -> std::optional<Replaced> {
            const auto hinted = [&hintFailed](const QString& window) {
                const QRegularExpressionMatch found = hint.match(window);
                if (!found.isValid())
                    hintFailed = true;
                return found.hasMatch();
            };
            const QString run = m.captured(0);
            if (desktop_text::shannonEntropy(run) > 3.6) {
                // The window may begin inside a surrogate pair.
                const qsizetype start = std::max<qsizetype>(0, m.capturedStart() - 40);
                if (hinted(desktop_text::withoutLoneSurrogates(text.mid(start, m.capturedStart() - start))))
                    return Replaced { replacement };
            }
            // A name glued to its value by an equals sign is part of the run
            // (x_token_v2=...): the hint is looked for in the name, the value
            // is what must look random, and the name stays.
            const qsizetype equals = run.indexOf(QLatin1Char('='));
            if (equals <= 0 || equals + 1 == run.size() || run.at(equals + 1) == QLatin1Char('='))
                return std::nullopt;
            if (desktop_text::shannonEntropy(run.mid(equals + 1)) <= 3.6 || !hinted(run.left(equals)))
                return std::nullopt;
            return Replaced { run.left(equals + 1) + replacement };
        },
        counts);
    if (hintFailed)
        return std::nullopt;
    return out;
}

} // namespace

namespace desktop_text {

int RedactionResult::count(const QString& label) const
{
    for (const auto& [name, n] : counts) {
        if (name == label)
            return n;
    }
    return 0;
}

QString withoutLoneSurrogates(const QString& text)
{
    if (text.isValidUtf16())
        return text;
    QString out = text;
    QChar* const o = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (o[i].isHighSurrogate() && i + 1 < n && o[i + 1].isLowSurrogate())
            ++i;
        else if (o[i].isSurrogate())
            o[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString foldForMatching(const QString& text)
{
    if (text.isEmpty())
        return text;
    // One pass: full-width digits made ASCII, the characters of
    // isInvisible() dropped, other line breaks made blanks.
    const QString valid = withoutLoneSurrogates(text);
    QString out;
    out.reserve(valid.size());
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid.at(i);
        const char16_t u = c.unicode();
        if (u >= u' ' && u < 0x7F) { // printable ASCII, most of any text
            out += c;
        } else if (u >= 0xFF10 && u <= 0xFF19) {
            out += QChar(char16_t(u'0' + (u - 0xFF10)));
        } else if (isOtherLineBreak(u)) {
            if (u != u'\r' || i + 1 == valid.size() || valid.at(i + 1) != QLatin1Char('\n'))
                out += QLatin1Char(' ');
        } else if (!isInvisible(u)) {
            out += c;
        }
    }
    return out;
}

QString normalize(const QString& text, std::optional<int> maxLength)
{
    if (text.isEmpty())
        return text;
    // One pass, written in place: each line folded (as foldForMatching()),
    // its runs of blanks, tabs and other line breaks made one blank and the line trimmed, then
    // kept unless it is the fourth of a kind in a row.
    const QString valid = withoutLoneSurrogates(text);
    QString out;
    out.resize(valid.size());
    QChar* const o = out.data();
    qsizetype n = 0;
    // Where the last three kept lines begin in `out`, and their lengths.
    std::array<std::pair<qsizetype, qsizetype>, 3> previous {};
    qsizetype keptLines = 0;
    const QChar* in = valid.constData();
    const QChar* const inEnd = in + valid.size();
    while (true) {
        if (keptLines > 0)
            o[n++] = QLatin1Char('\n');
        const qsizetype lineStart = n;
        bool inRun = false;
        for (; in != inEnd && *in != QLatin1Char('\n'); ++in) {
            const char16_t u = in->unicode();
            if (u > u' ' && u < 0x7F) { // printable ASCII, most of any text
                o[n++] = *in;
                inRun = false;
            } else if (u >= 0xFF10 && u <= 0xFF19) {
                o[n++] = QChar(char16_t(u'0' + (u - 0xFF10)));
                inRun = false;
            } else if (u == u' ' || u == u'\t' || isOtherLineBreak(u)) {
                if (!inRun)
                    o[n++] = QLatin1Char(' ');
                inRun = true;
            } else if (!isInvisible(u)) {
                o[n++] = *in;
                inRun = false;
            }
        }
        const QStringView written(o + lineStart, n - lineStart);
        const QStringView line = written.trimmed();
        if (line.data() != written.data())
            std::copy(line.begin(), line.end(), o + lineStart);
        n = lineStart + line.size();
        const auto same = [&](const std::pair<qsizetype, qsizetype>& kept) {
            return QStringView(o + kept.first, kept.second) == QStringView(o + lineStart, line.size());
        };
        if (!line.isEmpty() && keptLines >= 3 && std::all_of(previous.begin(), previous.end(), same)) {
            n = lineStart - 1; // with its line break
        } else {
            previous[std::size_t(keptLines % 3)] = { lineStart, line.size() };
            ++keptLines;
        }
        if (in == inEnd)
            break;
        ++in; // the line feed
    }
    out.truncate(n);
    out = std::move(out).trimmed();
    return maxLength ? cutAtWord(out, *maxLength) : out;
}

QString cutAtWord(const QString& normalized, int maxLength)
{
    if (normalized.size() <= maxLength)
        return normalized;
    QString cut = desktop_context::capText(normalized, maxLength);
    qsizetype space = -1;
    for (qsizetype i = cut.size() - 1; i > 0; --i) {
        if (cut.at(i).isSpace()) {
            space = i;
            break;
        }
    }
    if (space > 0)
        cut.truncate(space);
    // A card number must not lose its last groups to the cut and keep the
    // others, too few digits to be found: when a run of digit groups goes
    // on past the cut, the groups before it go too, up to the 18 digits a
    // card could have kept.
    const auto runGoesOn = [&normalized](qsizetype at) {
        if (at < normalized.size() && isAsciiDigit(normalized.at(at)))
            return true;
        return at + 1 < normalized.size() && isCardSeparator(normalized.at(at))
            && isAsciiDigit(normalized.at(at + 1));
    };
    qsizetype end = cut.size();
    if (end > 0 && !isAsciiDigit(cut.at(end - 1)) && isCardSeparator(cut.at(end - 1)) && end > 1
        && isAsciiDigit(cut.at(end - 2)))
        --end; // the cut fell after a separator
    if (end > 0 && isAsciiDigit(cut.at(end - 1)) && runGoesOn(end)) {
        qsizetype back = end;
        int dropped = 0;
        while (back > 0 && dropped < 18) {
            while (back > 0 && isAsciiDigit(cut.at(back - 1))) {
                --back;
                ++dropped;
            }
            if (back > 1 && isCardSeparator(cut.at(back - 1)) && isAsciiDigit(cut.at(back - 2)))
                --back;
            else
                break;
        }
        if (back > 0)
            cut.truncate(back);
    }
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut;
}

QString foldTitle(const QString& title)
{
    QString folded = foldForMatching(title).normalized(QString::NormalizationForm_KC);
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212)
            c = QLatin1Char('-');
    }
    return folded.simplified();
}

Sensitivity classify(
    const std::optional<QString>& host, const std::optional<QString>& tabTitle, const QString& windowTitle)
{
    const QString joined = windowTitle + QLatin1Char(' ') + host.value_or(QString()) + QLatin1Char(' ')
        + tabTitle.value_or(QString());
    const QString folded = foldTitle(joined);
    if (folded.isEmpty())
        return Sensitivity::normal;
    const QRegularExpressionMatch found = keywordPattern().match(folded);
    // A title that cannot be searched is not taken for a harmless one.
    if (!found.isValid() || found.hasMatch())
        return Sensitivity::sensitive;
    return Sensitivity::normal;
}

RedactionResult redact(const QString& text)
{
    RedactionResult failed;
    failed.failed = true;
    RedactionResult result;
    std::optional<QString> current = foldForMatching(text);
    for (const Rule& rule : rules()) {
        current = replaceAll(*current, rule.pattern, rule.label, rule.replacer, result.counts);
        if (!current)
            return failed;
    }
    current = redactHighEntropyBlobs(*current, result.counts);
    if (!current)
        return failed;
    static const QRE masked(QStringLiteral("[•*]{6,}"));
    current = replaceAll(
        *current, masked, QStringLiteral("MASKED"), whole(QStringLiteral("MASKED")), result.counts);
    if (!current)
        return failed;
    result.text = std::move(*current);
    return result;
}

bool luhnValid(const QString& digits)
{
    if (digits.isEmpty())
        return false;
    std::vector<std::uint8_t> values;
    values.reserve(std::size_t(digits.size()));
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        values.push_back(std::uint8_t(c.unicode() - u'0'));
    }
    return passesLuhn(values.data(), values.data() + values.size());
}

bool verhoeffValid(const QString& digits)
{
    static constexpr int d[10][10] = { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 1, 2, 3, 4, 0, 6, 7, 8, 9, 5 },
        { 2, 3, 4, 0, 1, 7, 8, 9, 5, 6 }, { 3, 4, 0, 1, 2, 8, 9, 5, 6, 7 }, { 4, 0, 1, 2, 3, 9, 5, 6, 7, 8 },
        { 5, 9, 8, 7, 6, 0, 4, 3, 2, 1 }, { 6, 5, 9, 8, 7, 1, 0, 4, 3, 2 }, { 7, 6, 5, 9, 8, 2, 1, 0, 4, 3 },
        { 8, 7, 6, 5, 9, 3, 2, 1, 0, 4 }, { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } };
    static constexpr int p[8][10] = { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 1, 5, 7, 6, 2, 8, 3, 0, 9, 4 },
        { 5, 8, 0, 3, 7, 9, 6, 1, 4, 2 }, { 8, 9, 1, 6, 0, 4, 3, 5, 2, 7 }, { 9, 4, 5, 3, 1, 2, 6, 8, 7, 0 },
        { 4, 2, 8, 6, 5, 7, 3, 9, 0, 1 }, { 2, 7, 9, 3, 8, 0, 6, 4, 1, 5 },
        { 7, 0, 4, 6, 9, 1, 3, 2, 5, 8 } };
    if (digits.isEmpty())
        return false;
    int c = 0;
    int i = 0;
    for (qsizetype k = digits.size() - 1; k >= 0; --k, ++i) {
        const QChar ch = digits.at(k);
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
        c = d[c][p[i % 8][ch.unicode() - u'0']];
    }
    return c == 0;
}

double shannonEntropy(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    QHash<char16_t, int> counts;
    for (const QChar c : text)
        ++counts[c.unicode()];
    double entropy = 0.0;
    const double n = double(text.size());
    for (const int count : counts) {
        const double p = count / n;
        entropy -= p * std::log2(p);
    }
    return entropy;
}

} // namespace desktop_text
