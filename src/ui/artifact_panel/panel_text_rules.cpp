#include "ui/artifact_panel/panel_text_rules.h"

#include <QPoint>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>

QString panel_text::prettifyFileName(const QString& name)
{
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z][A-Za-z0-9]{0,7}$"));
    static const QRegularExpression joiners(QStringLiteral("[-_]+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression capital(QStringLiteral("[A-Z]"));
    QString cleaned = name;
    cleaned.remove(extension);
    cleaned.replace(joiners, QStringLiteral(" "));
    cleaned.replace(spaces, QStringLiteral(" "));
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return name;
    if (cleaned.contains(capital))
        return cleaned;
    cleaned[0] = cleaned.at(0).toUpper();
    return cleaned;
}

QString panel_text::columnLetter(int index)
{
    QString result;
    qint64 n = qint64(index) + 1;
    while (n >= 1) {
        result.prepend(QChar(u'A' + int((n - 1) % 26)));
        n = (n - 1) / 26;
    }
    return result;
}

QString panel_text::withoutLastExtension(const QString& title)
{
    static const QRegularExpression extension(QStringLiteral("\\.[^.]*$"));
    QString result = title;
    result.remove(extension);
    return result;
}

QPoint panel_text::contextMenuOrigin(const QPoint& point, const QSize& windowSize, int menuWidth, int entries)
{
    constexpr int margin = 8;
    const int height = 38 * entries + 16;
    int left = point.x();
    if (left + menuWidth > windowSize.width() - margin)
        left = windowSize.width() - margin - menuWidth;
    if (left < margin)
        left = margin;
    int top = point.y();
    if (top + height > windowSize.height() - margin)
        top = windowSize.height() - margin - height;
    if (top < margin)
        top = margin;
    return QPoint(left, top);
}

namespace {

QList<ManuscriptChapterHeading> scanFenceAware(
    const QString& text, const QRegularExpression& heading, int fixedLevel)
{
    static const QRegularExpression fence(QStringLiteral("^ {0,3}(?:`{3,}[^`]*|~{3,}[^\\r\\n]*)$"));
    QList<ManuscriptChapterHeading> headings;
    bool inFence = false;
    int offset = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int lineStart = offset;
        offset += int(line.size()) + 1;
        if (fence.match(line).hasMatch()) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        const QRegularExpressionMatch match = heading.match(line);
        if (!match.hasMatch())
            continue;
        const QString title = match.captured(2).trimmed();
        if (title.isEmpty())
            continue;
        const int level = fixedLevel > 0 ? fixedLevel : int(match.capturedLength(1));
        headings << ManuscriptChapterHeading { title, lineStart, level };
    }
    return headings;
}

} // namespace

QList<ManuscriptChapterHeading> ManuscriptToc::parseOutline(const QString& text)
{
    static const QRegularExpression outline(QStringLiteral("^(#{1,3})\\s+([^\\r\\n]+)$"));
    return scanFenceAware(text, outline, 0);
}

QList<ManuscriptChapterHeading> ManuscriptToc::parse(const QString& text)
{
    static const QRegularExpression chapter(QStringLiteral("^(## )([^\\r\\n]+)$"));
    return scanFenceAware(text, chapter, 2);
}

QString ManuscriptToc::displayLabel(const QString& title)
{
    static const QRegularExpression timecode(
        QStringLiteral("\\(\\s*\\d{1,2}:\\d{2}[\\d:.\\-\u2013\u2014\\s]*\\)\\s*$"));
    static const QRegularExpression leading(QStringLiteral("^[^\\p{L}\\p{N}]+"));
    static const QRegularExpression enumeration(
        QStringLiteral("^(act|chapter|part|scene|section)\\s+\\d+\\s*[:\\-\u2013\u2014]\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    QString work = title;
    work.remove(timecode);
    QString symbols;
    if (const QRegularExpressionMatch m = leading.match(work); m.hasMatch())
        symbols = m.captured(0);
    QString rest = work.mid(symbols.size());
    rest.remove(enumeration);
    const QString combined = QString(symbols + rest).trimmed();
    if (!combined.isEmpty() && !rest.trimmed().isEmpty())
        return combined;
    return title;
}
