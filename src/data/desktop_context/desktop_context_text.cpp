#include "data/desktop_context/desktop_context_text.h"

#include "data/desktop_context/desktop_context_redaction_parts.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

using QRE = QRegularExpression;
using namespace desktop_text::parts;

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
// zero-width characters, directional marks, embeddings, overrides and
// isolates, the word joiner and the invisible operators, and the byte-order
// mark.
bool isInvisible(char16_t u)
{
    return (u <= 0x08) || (u >= 0x0E && u <= 0x1F) || u == 0x7F || u == 0xAD || u == 0x061C
        || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2060 && u <= 0x2064)
        || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

// Whether the invisible characters from `at` on stand between a digit
// written last (`lastWritten`) and a digit: there they are read as a blank,
// so that two numbers (a card and its expiry) are not glued into one; inside
// a word they go, so that they cannot hide a label.
bool invisibleBetweenDigits(QChar lastWritten, QStringView text, qsizetype at)
{
    if (!isAsciiDigit(lastWritten))
        return false;
    while (at < text.size() && isInvisible(text[at].unicode()))
        ++at;
    return at < text.size() && isAsciiDigit(text[at]);
}

// The line breaks other than the line feed (carriage return, vertical tab,
// form feed, next line, line and paragraph separators): read as a blank,
// so that what stood on either side is not glued together (a card and its
// expiry). A carriage return before a line feed is part of the line break.
bool isOtherLineBreak(char16_t u)
{
    return u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

namespace desktop_text {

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
        } else if (!out.isEmpty() && invisibleBetweenDigits(out.back(), valid, i)) {
            out += QLatin1Char(' ');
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
            } else if (n > lineStart && !inRun
                && invisibleBetweenDigits(o[n - 1], QStringView(in, inEnd), 0)) {
                o[n++] = QLatin1Char(' ');
                inRun = true;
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

} // namespace desktop_text
