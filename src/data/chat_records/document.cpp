#include "data/chat_records/document.h"

#include "data/chat_records/payload_reader.h"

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

} // namespace document_status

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
