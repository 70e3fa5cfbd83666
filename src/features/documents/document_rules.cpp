#include "features/documents/document_rules.h"

#include "base/url_utils.h"
#include "data/artifacts/document_format_detector.h"

#include <algorithm>

namespace document_rules {

QString kindLabel(const Document& document)
{
    const QString& name = document.fileName;
    const qsizetype dot = name.lastIndexOf(u'.');
    QString taken;
    if (dot > 0 && dot < name.size() - 1)
        taken = name.mid(dot + 1);
    if (taken.isEmpty() || taken.size() > 5)
        taken = document.fileType.trimmed();
    if (taken.isEmpty())
        return QStringLiteral("FILE");
    return taken.toUpper();
}

std::optional<QString> rawTextKindFor(const Document& document)
{
    // Compared without copies: the library classifies every row it paints.
    const QString& name = document.fileName;
    constexpr Qt::CaseSensitivity any = Qt::CaseInsensitive;
    if (name.endsWith(u".json", any))
        return QStringLiteral("json");
    if (name.endsWith(u".yaml", any) || name.endsWith(u".yml", any))
        return QStringLiteral("yaml");
    if (name.endsWith(u".log", any))
        return QStringLiteral("log");
    if (!document.mimeType)
        return std::nullopt;
    const QString& mime = *document.mimeType;
    if (mime.compare(u"application/json", any) == 0)
        return QStringLiteral("json");
    if (mime.compare(u"text/yaml", any) == 0 || mime.compare(u"application/x-yaml", any) == 0)
        return QStringLiteral("yaml");
    return std::nullopt;
}

std::optional<DocumentFormat> formatFor(const Document& document)
{
    if (const auto format = DocumentFormatDetector::fromPath(document.fileName))
        return format;
    if (rawTextKindFor(document))
        return DocumentFormat::markdown;
    if (!document.mimeType)
        return std::nullopt;
    const QString& mime = *document.mimeType;
    constexpr Qt::CaseSensitivity any = Qt::CaseInsensitive;
    const auto is = [&mime](const char16_t* type) { return mime.compare(QStringView(type), any) == 0; };
    if (is(u"text/csv") || is(u"application/csv"))
        return DocumentFormat::csv;
    if (is(u"text/markdown") || is(u"text/x-markdown") || is(u"text/plain"))
        return DocumentFormat::markdown;
    if (is(u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        || is(u"application/vnd.ms-excel"))
        return DocumentFormat::xlsx;
    return std::nullopt;
}

std::optional<QString> saveUrlFor(const QString& id, const Document& record, bool rawText)
{
    if (rawText || !record.canSave)
        return std::nullopt;
    return QStringLiteral("/documents/") + url_utils::pathSegment(id) + QStringLiteral("/content");
}

QList<Chip> rowChips(const Document& document, const std::optional<QString>& ownerId, const QDateTime& now)
{
    QList<Chip> chips;
    if (document.status == DocumentStatus::queued || document.status == DocumentStatus::processing)
        chips << Chip { document.statusLabel(), ElegantTone::info, true };
    else if (document.status == DocumentStatus::failed)
        chips << Chip { QStringLiteral("Failed"), ElegantTone::warning, true };
    QString kind = kindLabel(document);
    if (document.size)
        kind += QStringLiteral(" · ") + document.formattedSize();
    chips << Chip { kind };
    chips << Chip { document.formattedCreatedAt(now) };
    if (ownerId && document.uploadedBy && !document.uploadedBy->userId.isEmpty()
        && document.uploadedBy->userId != *ownerId)
        chips << Chip { QStringLiteral("Uploaded by ") + document.uploadedBy->firstName() };
    if (document.origin == DocumentOrigin::agent)
        chips << Chip { QStringLiteral("Created in chat") };
    for (const QString& tag : document.tags.mid(0, 3))
        chips << Chip { tag };
    return chips;
}

QString failureLine(const Document& document)
{
    if (document.status != DocumentStatus::failed)
        return {};
    return document.processingError.value_or(QString()).trimmed();
}

const QList<FormatFilter>& formatFilters()
{
    static const QList<FormatFilter> filters {
        { QStringLiteral("images"), QStringLiteral("Images"), QStringLiteral("assets/icons/media.svg") },
        { QStringLiteral("videos"), QStringLiteral("Videos"), QStringLiteral("assets/icons/play.svg") },
        { QStringLiteral("documents"), QStringLiteral("PDF"), QStringLiteral("assets/icons/documents.svg") },
        { QStringLiteral("data"), QStringLiteral("XLS/CSV"), QStringLiteral("assets/icons/analytics.svg") },
    };
    return filters;
}

QString listKey(const ListQuery& query)
{
    QStringList formats = query.formats;
    std::sort(formats.begin(), formats.end());
    return QStringList {
        query.query,
        formats.join(u','),
        query.needsAttention ? QStringLiteral("true") : QStringLiteral("false"),
        query.origin.value_or(QStringLiteral("null")),
        query.recentOnly ? QStringLiteral("true") : QStringLiteral("false"),
        QString::number(query.reloadNonce),
    }
        .join(u'|');
}

QString formatMenuLabel(const QStringList& formats)
{
    if (formats.isEmpty())
        return QStringLiteral("All formats");
    if (formats.size() == 1) {
        for (const FormatFilter& filter : formatFilters()) {
            if (filter.key == formats.first())
                return filter.label;
        }
        return formats.first();
    }
    return QString::number(formats.size()) + QStringLiteral(" formats");
}

QString originMenuLabel(const std::optional<QString>& origin)
{
    if (origin == u"UPLOAD")
        return QStringLiteral("Uploads");
    if (origin == u"AGENT")
        return QStringLiteral("Created in chat");
    return QStringLiteral("All documents");
}

QStringList toggledFormat(QStringList formats, const QString& key)
{
    if (formats.contains(key))
        formats.removeAll(key);
    else
        formats << key;
    return formats;
}

PaginatedResponse<Document> recentOnly(PaginatedResponse<Document> page, const QDateTime& now)
{
    const QDateTime cutoff = now.addSecs(-604800);
    const bool lastIsOld = !page.items.isEmpty() && !(page.items.constLast().createdAt > cutoff);
    QList<Document> kept;
    for (const Document& document : std::as_const(page.items)) {
        if (document.createdAt > cutoff)
            kept << document;
    }
    page.items = kept;
    if (lastIsOld)
        page.pagination.hasNext = false;
    return page;
}

QString listSummary(const QList<Document>& documents)
{
    if (documents.isEmpty())
        return QStringLiteral("No documents yet.");
    const auto failed = std::count_if(documents.begin(), documents.end(),
        [](const Document& document) { return document.status == DocumentStatus::failed; });
    const QString count = QString::number(documents.size());
    if (failed == 0)
        return count + QStringLiteral(" documents");
    return count + QStringLiteral(" documents, ") + QString::number(failed)
        + QStringLiteral(" need attention");
}

EmptyState emptyState(const ListQuery& query)
{
    const bool narrowed = query.filtersActive() || !query.query.isEmpty();
    const QString tryAgain = QStringLiteral("Try a different search or clear your filters.");
    const QString clear = QStringLiteral("Clear filters");
    if (query.recentOnly) {
        if (!narrowed)
            return { QStringLiteral("Nothing new this week"),
                QStringLiteral("Files from the last 7 days show up here."), {} };
        return { QStringLiteral("Nothing new this week"), tryAgain, clear };
    }
    if (!narrowed)
        return { QStringLiteral("No documents yet"),
            QStringLiteral("Upload a file in chat or ask Vesk to create one, and it shows up here."), {} };
    return { QStringLiteral("No documents match this filter"), tryAgain, clear };
}

} // namespace document_rules
