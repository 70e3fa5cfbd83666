#pragma once

#include "data/chat_payloads/document_repository.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The thin facade pages and services use to reach the leader's document
// library. Keeps no state beyond its repository.
class DocumentService {
public:
    static constexpr int shortListLimit = 100;

    explicit DocumentService(DocumentRepository repository);

    // The document, or nothing; every failure is logged
    // ("[DocumentService] Failed to fetch document <id>: <error>") and
    // swallowed. `quiet` as DocumentRepository has it.
    QCoro::Task<std::optional<Document>> getDocumentById(QString id, bool quiet = false) const;
    // The first page (limit 100) of documents of those formats. Failures
    // propagate.
    QCoro::Task<QList<Document>> getAvailableDocuments(QStringList formats) const;
    // One page of the library; the search text is trimmed first. Failures
    // propagate.
    QCoro::Task<PaginatedResponse<Document>> getAvailableDocumentsPage(std::optional<QStringList> formats,
        std::optional<QString> origin, PaginationParams pagination, std::optional<QString> search,
        std::optional<DocumentStatus> status) const;
    QCoro::Task<> deleteDocument(QString id) const;
    QCoro::Task<> reprocessDocument(QString id) const;

private:
    DocumentRepository _repository;
};
