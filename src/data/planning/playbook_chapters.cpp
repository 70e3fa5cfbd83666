#include "data/planning/playbook_chapters.h"

#include <QStringList>

namespace {

const QLatin1String kChapterMark("## ");
const QLatin1String kTitleMark("# ");

bool isChapterLine(const QString& line)
{
    return line.startsWith(kChapterMark);
}

// The lines before the first chapter, less a leading first-level title.
QString introFrom(QStringList lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        if (lines.at(i).startsWith(kTitleMark))
            lines.removeAt(i);
        break;
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace

ParsedPlaybookContent parsePlaybookChapters(const QString& markdown)
{
    QString text = markdown;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));

    ParsedPlaybookContent parsed;
    int i = 0;
    QStringList before;
    while (i < lines.size() && !isChapterLine(lines.at(i)))
        before << lines.at(i++);
    parsed.intro = introFrom(before);
    while (i < lines.size()) {
        PlaybookChapterContent chapter;
        chapter.title = lines.at(i++).mid(kChapterMark.size()).trimmed();
        QStringList body;
        while (i < lines.size() && !isChapterLine(lines.at(i)))
            body << lines.at(i++);
        chapter.body = body.join(QLatin1Char('\n')).trimmed();
        parsed.chapters.append(chapter);
    }
    return parsed;
}
