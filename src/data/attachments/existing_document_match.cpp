#include "data/attachments/existing_document_match.h"

ExistingDocumentMatch ExistingDocumentMatch::fromJson(const Json& json)
{
    ExistingDocumentMatch match;
    if (!json.is_object())
        return match;
    match.id = json::printedAt(json, "id").value_or(QString());
    match.fileName = json::printedAt(json, "fileName").value_or(QString());
    match.fetchUrl = json::printedAt(json, "fetchUrl").value_or(QString());
    match.processingStatus = json::printedAt(json, "processingStatus");
    return match;
}

bool ExistingDocumentMatch::earlierReadFailed() const
{
    return processingStatus.value_or(QString()).compare(QLatin1String("failed"), Qt::CaseInsensitive) == 0;
}
