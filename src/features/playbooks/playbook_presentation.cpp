#include "features/playbooks/playbook_presentation.h"

#include "base/month_names.h"
#include "data/planning/playbook_chapters.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace playbook_presentation {

const QStringList& bucketKeys()
{
    static const QStringList keys { u"growth"_s, u"restaurant"_s, u"retail"_s, u"poultry"_s, u"politics"_s,
        generalBucket };
    return keys;
}

QString bucketFor(const PlaybookNoteEntry& entry)
{
    const std::optional<QString> category = entry.lineOfWorkCategory();
    if (category && bucketKeys().contains(*category))
        return *category;
    return generalBucket;
}

QString sectionTitle(const QString& key)
{
    if (key == generalBucket)
        return u"General"_s;
    if (bucketKeys().contains(key))
        return PlaybookNoteEntry::categoryLabel(key);
    return key;
}

QString firstLineSummary(const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.size() <= 120)
            return trimmed;
        QString cut = trimmed.left(120);
        while (!cut.isEmpty() && cut.back().isSpace())
            cut.chop(1);
        return cut + u"…"_s;
    }
    return {};
}

QString summaryLine(const Note& note)
{
    const ParsedPlaybookContent parsed = parsePlaybookChapters(note.content);
    QString source = parsed.intro;
    if (source.trimmed().isEmpty())
        source = parsed.chapters.isEmpty() ? note.content : parsed.chapters.first().body;
    const QString summary = firstLineSummary(source);
    const qsizetype chapters = parsed.chapters.size();
    if (chapters == 0)
        return summary;
    QString line = QString::number(chapters) + (chapters == 1 ? u" chapter"_s : u" chapters"_s);
    if (!summary.isEmpty())
        line += u" · "_s + summary;
    return line;
}

QString rowTitle(const Note& note)
{
    const QString title = note.title.trimmed();
    return title.isEmpty() ? u"(untitled playbook)"_s : title;
}

std::optional<QString> subjectLabel(const PlaybookNoteEntry& entry)
{
    if (!entry.subjectId || entry.subjectId->isEmpty())
        return std::nullopt;
    const QString name = entry.subjectName.value_or(QString()).trimmed();
    return name.isEmpty() ? u"Linked to a person or topic"_s : name;
}

QString formatDate(const QDateTime& date)
{
    const QDate day = date.date();
    const int month = std::clamp(day.month(), 1, 12);
    return QString::number(day.day()) + u" "_s + month_names::shortName(month) + u" "_s
        + QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString validityLine(const std::optional<QDateTime>& from, const std::optional<QDateTime>& until)
{
    QString out;
    if (from)
        out = u"Valid from "_s + formatDate(*from);
    if (until)
        out += from ? u" until "_s + formatDate(*until) : u"Valid until "_s + formatDate(*until);
    return out;
}

QString validityLabel(const std::optional<QDateTime>& from, const std::optional<QDateTime>& until)
{
    if (from && until)
        return u"Valid "_s + formatDate(*from) + u" – "_s + formatDate(*until);
    if (from)
        return u"Valid from "_s + formatDate(*from);
    if (until)
        return u"Valid until "_s + formatDate(*until);
    return {};
}

QString rowValidity(const PlaybookNoteEntry& entry)
{
    if (!entry.isTemporary())
        return {};
    return validityLine(entry.validFrom, entry.validUntil);
}

QStringList metaChips(const PlaybookNoteEntry& entry)
{
    QStringList chips;
    if (const std::optional<QString> category = entry.lineOfWorkCategory())
        chips << PlaybookNoteEntry::categoryLabel(*category);
    for (const QString& platform : entry.platforms())
        chips << PlaybookNoteEntry::platformLabel(platform);
    chips << entry.originLabel();
    if (entry.isTemporary() && (entry.validFrom || entry.validUntil))
        chips << validityLabel(entry.validFrom, entry.validUntil);
    return chips;
}

QString verticalLabel(const QString& key)
{
    if (key.isEmpty())
        return u"Other"_s;
    static const QRegularExpression separators(u"[-_]"_s);
    QStringList parts;
    for (const QString& part : key.split(separators, Qt::SkipEmptyParts))
        parts << part.left(1).toUpper() + part.mid(1);
    return parts.join(u' ');
}

} // namespace playbook_presentation
