#include "data/attachments/existing_document_match.h"

namespace {

std::optional<QString> textOf(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return json::printed(*it);
}

} // namespace

ExistingDocumentMatch ExistingDocumentMatch::fromJson(const Json& json)
{
    ExistingDocumentMatch match;
    if (!json.is_object())
        return match;
    match.id = textOf(json, "id").value_or(QString());
    match.fileName = textOf(json, "fileName").value_or(QString());
    match.fetchUrl = textOf(json, "fetchUrl").value_or(QString());
    match.processingStatus = textOf(json, "processingStatus");
    return match;
}

bool ExistingDocumentMatch::earlierReadFailed() const
{
    return processingStatus.value_or(QString()).compare(QLatin1String("failed"), Qt::CaseInsensitive) == 0;
}
