#include "data/chat_records/document.h"

#include "base/relative_time.h"
#include "data/chat_records/payload_reader.h"

#include <QRegularExpression>

namespace document_status {

std::optional<DocumentStatus> fromWire(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString upper = text->toUpper();
    if (upper == QLatin1String("QUEUED"))
        return DocumentStatus::queued;
    if (upper == QLatin1String("PROCESSING"))
        return DocumentStatus::processing;
    if (upper == QLatin1String("READY"))
        return DocumentStatus::ready;
    if (upper == QLatin1String("FAILED"))
        return DocumentStatus::failed;
    return std::nullopt;
}

QString queryValue(DocumentStatus status)
{
    switch (status) {
    case DocumentStatus::queued:
        return QStringLiteral("QUEUED");
    case DocumentStatus::processing:
        return QStringLiteral("PROCESSING");
    case DocumentStatus::ready:
        return QStringLiteral("READY");
    case DocumentStatus::failed:
        return QStringLiteral("FAILED");
    }
    return {};
}

QString toString(DocumentStatus status)
{
    switch (status) {
    case DocumentStatus::queued:
        return QStringLiteral("DocumentStatus.queued");
    case DocumentStatus::processing:
        return QStringLiteral("DocumentStatus.processing");
    case DocumentStatus::ready:
        return QStringLiteral("DocumentStatus.ready");
    case DocumentStatus::failed:
        return QStringLiteral("DocumentStatus.failed");
    }
    return {};
}

} // namespace document_status

namespace document_origin {

QString toString(DocumentOrigin origin)
{
    return origin == DocumentOrigin::agent ? QStringLiteral("DocumentOrigin.agent")
                                           : QStringLiteral("DocumentOrigin.upload");
}

} // namespace document_origin

namespace {

std::optional<QString> firstText(const PayloadReader& r, const char* first, const char* second)
{
    if (std::optional<QString> value = r.text(first))
        return value;
    return r.text(second);
}

std::optional<QDateTime> optDate(const PayloadReader& r, const char* key)
{
    const std::optional<QString> text = r.text(key);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> parsed = json::parseDateTime(*text);
    if (!parsed)
        throw DocumentFormatError(
            std::string("document ") + key + " is not an ISO-8601 date: " + text->toStdString());
    return parsed;
}

} // namespace

UploadedBy UploadedBy::fromJson(const Json& json)
{
    const PayloadReader r(json);
    return UploadedBy { r.text("userId", QString()), r.text("name"), r.text("email") };
}

Document Document::fromJson(const Json& json)
{
    const PayloadReader r(json);
    Document d;
    d.id = firstText(r, "id", "documentId").value_or(QString());
    d.jobId = r.text("jobId", QString());
    d.fileName = r.text("fileName", QString());
    d.fileType = r.text("fileType", QString());
    d.documentUrl = firstText(r, "documentUrl", "url");
    d.description = r.text("description");
    d.summary = r.text("summary");
    d.tags = r.texts("tags");
    d.metadata = r.object("metadata");
    d.mimeType = r.text("mimeType");
    d.size = r.number("size");
    d.updatedAt = optDate(r, "updatedAt");
    if (const std::optional<Json> by = r.object("uploadedBy"))
        d.uploadedBy = UploadedBy::fromJson(*by);
    d.totalEntries = r.number("totalEntries");
    d.totalColumns = r.number("totalColumns");
    d.status = document_status::fromWire(firstText(r, "processingStatus", "status"));
    d.processingError = firstText(r, "processingError", "error");
    d.hasProcessingJob = r.flag("hasProcessingJob");
    const std::optional<QString> origin = r.text("origin");
    d.origin = origin && origin->toUpper() == QLatin1String("AGENT") ? DocumentOrigin::agent
                                                                     : DocumentOrigin::upload;
    std::optional<QDateTime> created = optDate(r, "createdAt");
    if (!created)
        throw DocumentFormatError("document has no createdAt");
    d.createdAt = *created;
    d.completedAt = optDate(r, "completedAt");
    d.lastAccessedAt = optDate(r, "lastAccessedAt");
    d.analysis = r.object("analysis");
    d.canSave = r.flag("canSave");
    d.contentHash = r.text("contentHash");
    return d;
}

QString UploadedBy::displayName() const
{
    if (name && !name->isEmpty())
        return *name;
    if (email && !email->isEmpty())
        return *email;
    return QStringLiteral("Unknown user");
}

QString UploadedBy::firstName() const
{
    const QString full = displayName().trimmed();
    const qsizetype blank = full.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return blank < 0 ? full : full.left(blank);
}

QString Document::formattedCreatedAt(const QDateTime& now) const
{
    return formatRelativeTime(createdAt, now, RelativeTimeStyle::recent);
}

QString Document::formattedSize() const
{
    if (!size)
        return QStringLiteral("Unknown size");
    double value = double(*size) / 1024.0;
    if (value < 1024.0)
        return QString::number(value, 'f', 1) + QStringLiteral(" KB");
    value /= 1024.0;
    if (value < 1024.0)
        return QString::number(value, 'f', 1) + QStringLiteral(" MB");
    return QString::number(value / 1024.0, 'f', 1) + QStringLiteral(" GB");
}

QString Document::statusLabel() const
{
    if (!status)
        return {};
    switch (*status) {
    case DocumentStatus::queued:
    case DocumentStatus::processing:
        return QStringLiteral("Preparing…");
    case DocumentStatus::failed:
        return QStringLiteral("Failed");
    case DocumentStatus::ready:
        return {};
    }
    return {};
}

Document Document::withStatus(std::optional<DocumentStatus> newStatus) const
{
    Document copy = *this;
    copy.status = newStatus;
    return copy;
}

std::optional<DocumentCounts> DocumentCounts::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const PayloadReader r(json);
    return DocumentCounts { r.number("total", 0), r.number("uploads", 0), r.number("createdInChat", 0),
        r.number("needsAttention", 0) };
}
