#include "data/planning/reading_time.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace {

struct StripRule {
    const char* pattern;
    const char* replacement;
    bool perLine;
};

// Applied in order to the whole text.
constexpr std::array<StripRule, 15> kStripRules { {
    { "```[\\s\\S]*?```", " ", false },
    { "~~~[\\s\\S]*?~~~", " ", false },
    { "`([^`]*)`", " \\1 ", false },
    { "!\\[[^\\]]*\\]\\([^)]*\\)", " ", false },
    { "\\[([^\\]]*)\\]\\([^)]*\\)", " \\1 ", false },
    { "<https?://[^>]*>", " ", false },
    { "https?://\\S+", " ", false },
    { "^\\s{0,3}#{1,6}\\s+", " ", true },
    { "^\\s*>+\\s?", " ", true },
    { "^\\s*([-*+]|\\d+[.)])\\s+", " ", true },
    { "^\\s*([-*_])(\\s*\\1){2,}\\s*$", " ", true },
    { "^\\s*\\|[\\s:\\-|]*\\|\\s*$", " ", true },
    { "\\|", " ", false },
    { "[*_~]{1,3}", "", false },
    { "<[^>]+>", " ", false },
} };

QString stripMarkdown(const QString& markdown)
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        for (const StripRule& rule : kStripRules) {
            QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
            if (rule.perLine)
                options |= QRegularExpression::MultilineOption;
            list.append(QRegularExpression(QString::fromLatin1(rule.pattern), options));
        }
        return list;
    }();
    QString text = markdown;
    for (std::size_t i = 0; i < kStripRules.size(); ++i)
        text.replace(patterns.at(qsizetype(i)), QString::fromLatin1(kStripRules[i].replacement));
    return text.trimmed();
}

QString withThousands(int number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

} // namespace

ReadingTime ReadingTime::estimate(const QString& markdown)
{
    const QString stripped = stripMarkdown(markdown);
    if (stripped.isEmpty())
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const int words = int(stripped.split(blanks, Qt::SkipEmptyParts).size());
    return ReadingTime { words, qMax(1, (words + 149) / 150) };
}

QString ReadingTime::label() const
{
    return QStringLiteral("≈ ") + QString::number(minutes) + QStringLiteral(" min read · ")
        + withThousands(words) + QStringLiteral(" words");
}
