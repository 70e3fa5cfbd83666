#pragma once

#include "data/chat_records/document.h"
#include "net/paginated_response.h"
#include "net/pagination_params.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// The REST client of the leader's document library on the general API host.
// No state of its own. Every failure is logged ("[DocumentRepository] ...")
// and thrown on unchanged.
class DocumentRepository {
public:
    explicit DocumentRepository(DioClient* client);

    // GET /documents/{id}: the document when the reply is a map whose
    // `status` is "success" (or whose `success` is true) with a `data` map;
    // nothing otherwise. A quiet look-up (one made in the background, whose
    // answer decides nothing the person sees) shows no error toast.
    QCoro::Task<std::optional<Document>> getDocumentById(QString id, bool quiet = false) const;
    // GET /documents/available with page, limit, then status, search (when
    // not empty), formats (joined with ",", when not empty) and origin (when
    // given). A reply that is not a success gives an empty page.
    QCoro::Task<PaginatedResponse<Document>> getAvailableDocuments(std::optional<QStringList> formats,
        std::optional<QString> origin, PaginationParams pagination, std::optional<QString> search,
        std::optional<DocumentStatus> status) const;
    // DELETE /documents/{id}
    QCoro::Task<> deleteDocument(QString id) const;
    // POST /documents/{id}/reprocess
    QCoro::Task<> reprocessDocument(QString id) const;

    // The page a list reply gives (exposed for the service's tests).
    static PaginatedResponse<Document> pageFromBody(const Json& body, const PaginationParams& pagination);

private:
    DioClient* _client;
};
