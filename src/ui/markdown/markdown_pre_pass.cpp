#include "ui/markdown/markdown_pre_pass.h"

#include "base/link_classification.h"

#include <QRegularExpression>
#include <QStringList>

namespace MarkdownPrePass {

namespace {

using RE = QRegularExpression;

const RE& fencePattern()
{
    static const RE re(QStringLiteral("^ {0,3}(?:`{3,}[^`]*|~{3,}.*)$"));
    return re;
}
const RE& relevancePattern()
{
    static const RE re(
        QStringLiteral("\\*\\*Relevance.*?\\*\\*:?\\s*\\d+(/10|/\\d+)?"), RE::CaseInsensitiveOption);
    return re;
}
const RE& sourcePattern()
{
    static const RE re(QStringLiteral("\\*\\*Source\\*\\*:?\\s*"), RE::CaseInsensitiveOption);
    return re;
}
const RE& whyPattern()
{
    static const RE re(QStringLiteral("\\*\\*Why This Matters\\*\\*:?"), RE::CaseInsensitiveOption);
    return re;
}
const RE& standaloneLinkPattern()
{
    static const RE re(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\(([^)]+)\\)\\s*$"));
    return re;
}
const RE& urlLinePattern()
{
    static const RE re(
        QStringLiteral(
            "^(?:\\*\\*URL\\*\\*:?\\s*)?(?:\\[.*?\\]\\()?https?:\\/\\/[^\\s\\)]+(?:\\))?\\.?\\s*$"),
        RE::CaseInsensitiveOption);
    return re;
}
const RE& urlPattern()
{
    static const RE re(QStringLiteral("https?:\\/\\/[^\\s\\)]+"));
    return re;
}

bool fitsSpecialTests(const QString& line)
{
    return line.size() <= maxSpecialLineLength;
}

struct Builder {
    ProcessedContent out;
    QString buffer;

    void flush()
    {
        if (buffer.trimmed().isEmpty())
            return;
        out.sections.push_back(MarkdownSection { MarkdownSection::Kind::markdown, buffer, {}, {} });
        buffer.clear();
    }
    void special(MarkdownSection section)
    {
        flush();
        out.sections.push_back(std::move(section));
        out.hasSpecialSections = true;
    }
};

} // namespace

bool isFenceLine(const QString& line)
{
    if (!line.contains(QLatin1Char('`')) && !line.contains(QLatin1Char('~')))
        return false;
    QString stripped = line;
    for (QChar zw : { QChar(0x200B), QChar(0x200C), QChar(0x200D), QChar(0xFEFF) })
        stripped.remove(zw);
    return fencePattern().match(stripped).hasMatch();
}

// Every bold marker needs "**": lines without it skip the expressions.
static bool hasBold(const QString& line)
{
    return line.contains(QLatin1String("**"));
}

bool isRatingLine(const QString& line)
{
    return fitsSpecialTests(line) && hasBold(line)
        && (relevancePattern().match(line).hasMatch() || sourcePattern().match(line).hasMatch());
}

bool isWhyThisMattersLine(const QString& line)
{
    return fitsSpecialTests(line) && hasBold(line) && whyPattern().match(line).hasMatch();
}

bool isUrlLine(const QString& line)
{
    return fitsSpecialTests(line) && line.contains(QLatin1String("http"), Qt::CaseInsensitive)
        && urlLinePattern().match(line.trimmed()).hasMatch();
}

QString extractUrl(const QString& line)
{
    const QRegularExpressionMatch m = urlPattern().match(line);
    return m.hasMatch() ? m.captured(0) : line.trimmed();
}

QString formatDisplayUrl(const QString& url)
{
    if (url.size() <= 50)
        return url;
    return url.left(27) + QStringLiteral("...") + url.right(20);
}

ProcessedContent processSpecialSections(const QString& data, const QSet<QString>& suppressedLinkCardUrls)
{
    Builder b;
    const QStringList lines = data.split(QLatin1Char('\n'));
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (isFenceLine(line)) {
            inFence = !inFence;
            b.buffer += line + QLatin1Char('\n');
            continue;
        }
        if (inFence || !fitsSpecialTests(line)) {
            b.buffer += line + QLatin1Char('\n');
            continue;
        }
        if (isRatingLine(line)) {
            b.special(MarkdownSection { MarkdownSection::Kind::ratingBox, line, {}, {} });
            continue;
        }
        if (isWhyThisMattersLine(line)) {
            QStringList block { line };
            qsizetype j = i + 1;
            for (; j < lines.size(); ++j) {
                const QString& next = lines.at(j);
                if (next.trimmed().isEmpty() || isRatingLine(next) || isWhyThisMattersLine(next))
                    break;
                block.append(next);
            }
            b.special(
                MarkdownSection { MarkdownSection::Kind::whyBox, block.join(QLatin1Char('\n')), {}, {} });
            i = j - 1;
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(')'))) {
            const QRegularExpressionMatch link = standaloneLinkPattern().match(trimmed);
            if (link.hasMatch()) {
                const QString label = link.captured(1).trimmed();
                const QString url = link.captured(2).trimmed();
                const bool blankBefore
                    = b.buffer.trimmed().isEmpty() || b.buffer.endsWith(QStringLiteral("\n\n"));
                const bool blankAfter = i + 1 >= lines.size() || lines.at(i + 1).trimmed().isEmpty();
                if (!label.isEmpty() && !url.isEmpty() && blankBefore && blankAfter
                    && classifyLink(url).kind != LinkKind::external) {
                    if (suppressedLinkCardUrls.contains(url)) {
                        b.buffer += line + QLatin1Char('\n');
                        continue;
                    }
                    b.special(MarkdownSection { MarkdownSection::Kind::linkCard, {}, url, label });
                    continue;
                }
            }
        }
        if (isUrlLine(trimmed)) {
            b.special(MarkdownSection { MarkdownSection::Kind::urlBox, trimmed, extractUrl(trimmed), {} });
            continue;
        }
        b.buffer += line + QLatin1Char('\n');
    }
    b.flush();
    return std::move(b.out);
}

} // namespace MarkdownPrePass
