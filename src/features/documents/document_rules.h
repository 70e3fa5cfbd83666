#pragma once

#include "data/artifacts/document_format.h"
#include "data/chat_records/document.h"
#include "net/paginated_response.h"
#include "ui/kit/elegant_surface.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The library's rules without widgets: what a row shows, in which panel
// format a document opens, and how the list's query and key are made.
namespace document_rules {

// The short kind of a row ("PDF", "XLSX"): the extension when it has at
// most five characters, else the file type, else "FILE"; upper case.
QString kindLabel(const Document& document);
// "json", "yaml" or "log" when the name or MIME type marks a raw text file.
std::optional<QString> rawTextKindFor(const Document& document);
// The panel format, or nothing when the panel cannot show the document.
std::optional<DocumentFormat> formatFor(const Document& document);
inline bool isPanelSupported(const Document& document)
{
    return formatFor(document).has_value();
}
// "/documents/<id>/content" when the record may be saved in place and is
// not a raw text file; else nothing.
std::optional<QString> saveUrlFor(const QString& id, const Document& record, bool rawText);

struct Chip {
    QString text;
    ElegantTone tone = ElegantTone::neutral;
    bool solid = false;
    bool operator==(const Chip&) const = default;
};
// The row's chips in order: status, kind and size, age, uploader (only for
// a teammate's upload when the owner is known), "Created in chat", the
// first three tags.
QList<Chip> rowChips(const Document& document, const std::optional<QString>& ownerId, const QDateTime& now);
// The trimmed processing error of a failed document; empty otherwise.
QString failureLine(const Document& document);

// The format filter keys in menu order, with their labels.
struct FormatFilter {
    QString key;
    QString label;
    QString iconAsset;
};
const QList<FormatFilter>& formatFilters();

// The library query a list is made for.
struct ListQuery {
    QString query; // trimmed
    QStringList formats; // in the order chosen
    bool needsAttention = false;
    std::optional<QString> origin; // "UPLOAD" or "AGENT"
    bool recentOnly = false;
    int reloadNonce = 0;

    bool filtersActive() const { return !formats.isEmpty() || needsAttention || origin.has_value(); }
};
// The list's identity: a change replaces the list (the formats are sorted,
// so the order of choosing does not count).
QString listKey(const ListQuery& query);
// "All formats", the one label, or "<n> formats".
QString formatMenuLabel(const QStringList& formats);
// "All documents", "Uploads" or "Created in chat".
QString originMenuLabel(const std::optional<QString>& origin);
// The format key added when absent, removed when present.
QStringList toggledFormat(QStringList formats, const QString& key);

// Keeps the documents created within seven days before `now`; a page
// whose last document is older is the last page.
PaginatedResponse<Document> recentOnly(PaginatedResponse<Document> page, const QDateTime& now);

// The assistant's summary of the loaded list.
QString listSummary(const QList<Document>& documents);

// The empty state's texts; `action` empty when there is no "Clear filters".
struct EmptyState {
    QString title;
    QString body;
    QString action;
};
EmptyState emptyState(const ListQuery& query);

} // namespace document_rules
