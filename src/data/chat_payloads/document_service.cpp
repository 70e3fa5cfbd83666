#include "data/chat_payloads/document_service.h"

#include "base/async.h"
#include "base/debug_print.h"

namespace {

QCoro::Task<std::optional<Document>> doGetById(DocumentRepository repository, QString id, bool quiet)
{
    try {
        auto request = repository.getDocumentById(id, quiet);
        co_return co_await std::move(request);
    } catch (...) {
        debugPrint(QStringLiteral("[DocumentService] Failed to fetch document ") + id + QStringLiteral(": ")
            + describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<Document>> doShortList(DocumentRepository repository, QStringList formats)
{
    auto request = repository.getAvailableDocuments(formats, std::nullopt,
        PaginationParams { 1, DocumentService::shortListLimit }, std::nullopt, std::nullopt);
    PaginatedResponse<Document> page = co_await std::move(request);
    co_return std::move(page.items);
}

} // namespace

DocumentService::DocumentService(DocumentRepository repository)
    : _repository(repository)
{ }

QCoro::Task<std::optional<Document>> DocumentService::getDocumentById(QString id, bool quiet) const
{
    return doGetById(_repository, std::move(id), quiet);
}

QCoro::Task<QList<Document>> DocumentService::getAvailableDocuments(QStringList formats) const
{
    return doShortList(_repository, std::move(formats));
}

QCoro::Task<PaginatedResponse<Document>> DocumentService::getAvailableDocumentsPage(
    std::optional<QStringList> formats, std::optional<QString> origin, PaginationParams pagination,
    std::optional<QString> search, std::optional<DocumentStatus> status) const
{
    if (search)
        search = search->trimmed();
    return _repository.getAvailableDocuments(
        std::move(formats), std::move(origin), pagination, std::move(search), status);
}

QCoro::Task<> DocumentService::deleteDocument(QString id) const
{
    return _repository.deleteDocument(std::move(id));
}

QCoro::Task<> DocumentService::reprocessDocument(QString id) const
{
    return _repository.reprocessDocument(std::move(id));
}
