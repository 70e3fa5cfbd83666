#include "data/desktop_context/desktop_context_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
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

// Control characters but tab and line feed, zero-width characters,
// directional marks and the byte-order mark.
bool isInvisible(char16_t u)
{
    return (u <= 0x08) || (u >= 0x0B && u <= 0x1F) || u == 0x7F || (u >= 0x200B && u <= 0x200F)
        || (u >= 0x202A && u <= 0x202E) || u == 0xFEFF;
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

void addCount(std::vector<std::pair<QString, int>>& counts, const QString& label)
{
    for (auto& [name, count] : counts) {
        if (name == label) {
            ++count;
            return;
        }
    }
    counts.emplace_back(label, 1);
}

QString bracketed(const QString& label)
{
    return QLatin1Char('[') + label + QLatin1Char(']');
}

// How a match is replaced: nothing (the match stays), or the replacement.
using Replacer = std::function<std::optional<QString>(const QRegularExpressionMatch&)>;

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
        const std::optional<QString> replacement = replacer(m);
        if (!replacement)
            continue;
        any = true;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += *replacement;
        last = m.capturedEnd();
        addCount(counts, label);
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
    return [text](const QRegularExpressionMatch&) { return std::optional<QString>(text); };
}

// Keeps groups 1 and 2 (label and separator) and replaces the value.
Replacer keepPrefix(const QString& label)
{
    const QString text = bracketed(label);
    return [text](const QRegularExpressionMatch& m) {
        return std::optional<QString>(m.captured(1) + m.captured(2) + text);
    };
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
        r.push_back({ QRE(QStringLiteral("-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY-----[\\s\\S]*?"
                                         "-----END (?:[A-Z0-9]+ )*PRIVATE KEY-----")),
            privateKey, whole(privateKey) });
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
        // An authorization value is a scheme and its credential: the
        // labelled-secret rule below would take the scheme word alone.
        r.push_back({ ci(QStringLiteral("(authorization|auth)(\\s*[:=]\\s*)"
                                        "((?:bearer|basic|token|digest|negotiate|ntlm|dpop|hoba|mutual|oauth|"
                                        "jwt|key|api-?key|ssws)\\s+\\S+)")),
            secret, keepPrefix(secret) });
        r.push_back(
            { ci(QStringLiteral("(password|passwd|pwd|secret|api[_-]?key|x-api-key|access[_-]?token|"
                                "refresh[_-]?token|bearer|authorization|client[_-]?secret|private[_-]?key)"
                                "(\\s*[:=]\\s*)(\"[^\"]*\"|'[^']*'|(?!\\[REDACTED)\\S+)")),
                secret, keepPrefix(secret) });
        r.push_back({ QRE(QStringLiteral("\\b\\d(?:[ -]?\\d){12,18}\\b")), card,
            [cardText](const QRegularExpressionMatch& m) -> std::optional<QString> {
                const QString digits = digitsOnly(m.captured(0));
                if (digits.size() < 13 || digits.size() > 19 || !desktop_text::luhnValid(digits))
                    return std::nullopt;
                return cardText;
            } });
        r.push_back({ ci(QStringLiteral("(cvv2?|cvc2?|security code)(\\s*[:=]?\\s*)(\\d{3,4})\\b")), plain,
            keepPrefix(plain) });
        r.push_back({ QRE(QStringLiteral("\\b[2-9]\\d{3}[ -]?\\d{4}[ -]?\\d{4}\\b")), id,
            [idText](const QRegularExpressionMatch& m) -> std::optional<QString> {
                const QString digits = digitsOnly(m.captured(0));
                if (digits.size() != 12 || !desktop_text::verhoeffValid(digits))
                    return std::nullopt;
                return idText;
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
        [&text, &replacement, &hintFailed](const QRegularExpressionMatch& m) -> std::optional<QString> {
            if (desktop_text::shannonEntropy(m.captured(0)) <= 3.6)
                return std::nullopt;
            // The window may begin inside a surrogate pair.
            const qsizetype start = std::max<qsizetype>(0, m.capturedStart() - 40);
            const QString window
                = desktop_text::withoutLoneSurrogates(text.mid(start, m.capturedStart() - start));
            const QRegularExpressionMatch found = hint.match(window);
            if (!found.isValid())
                hintFailed = true;
            if (found.hasMatch())
                return replacement;
            return std::nullopt;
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
    // isInvisible() dropped.
    const QString valid = withoutLoneSurrogates(text);
    QString out;
    out.reserve(valid.size());
    for (const QChar c : valid) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) {
            out += QChar(char16_t(u'0' + (u - 0xFF10)));
            continue;
        }
        if (!isInvisible(u))
            out += c;
    }
    return out;
}

QString normalize(const QString& text, std::optional<int> maxLength)
{
    if (text.isEmpty())
        return text;
    // One pass, written in place: each line folded (as foldForMatching()),
    // its runs of blanks and tabs made one blank and the line trimmed, then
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
            if (u >= 0xFF10 && u <= 0xFF19) {
                o[n++] = QChar(char16_t(u'0' + (u - 0xFF10)));
                inRun = false;
            } else if (u == u' ' || u == u'\t') {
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
    if (space > 0) {
        cut.truncate(space);
        while (!cut.isEmpty() && cut.back().isSpace())
            cut.chop(1);
    }
    return cut;
}

Sensitivity classify(
    const std::optional<QString>& host, const std::optional<QString>& tabTitle, const QString& windowTitle)
{
    const QString joined = windowTitle + QLatin1Char(' ') + host.value_or(QString()) + QLatin1Char(' ')
        + tabTitle.value_or(QString());
    if (joined.trimmed().isEmpty())
        return Sensitivity::normal;
    const QRegularExpressionMatch found = keywordPattern().match(withoutLoneSurrogates(joined));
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
    int sum = 0;
    bool doubleIt = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        int d = c.unicode() - u'0';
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
