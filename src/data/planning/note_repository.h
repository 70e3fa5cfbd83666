#pragma once

#include "data/planning/note.h"
#include "data/planning/planning_client.h"
#include "data/planning/playbook.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>

#include <optional>

class DioClient;

// The notes resource ("/notes") with its library, feedback and bulk paths.
// Envelope: {"status": "success", "data": ...}; another status is the
// "otherwise" result. Stateless.
class NoteRepository : public PlanningClient {
public:
    explicit NoteRepository(DioClient* client);
    virtual ~NoteRepository() = default;

    static constexpr int playbookPageLimit = 100;
    static constexpr int playbookPageCap = 20;

    // GET /notes?page&limit[&search] (search only when not empty). A
    // non-success envelope gives an empty page for `params`; failures are
    // logged and rethrown.
    QCoro::Task<PaginatedResponse<Note>> getNotes(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<std::optional<Note>> getNote(QString id) const;
    QCoro::Task<std::optional<Note>> createNote(
        QString title, QString content, QStringList tags, bool isPrivate) const;
    // PUT "/notes/<id>" with {"title", "content", "tags", "isPrivate"}. A
    // "success" body gives the note of its "data"; any other body, a failed
    // request or an unreadable note gives nothing, logged as
    // "[NoteRepository] Failed to update note <id>: <error>". Never throws.
    virtual QCoro::Task<std::optional<Note>> updateNote(
        QString id, QString title, QString content, QStringList tags, bool isPrivate);
    QCoro::Task<bool> deleteNote(QString id) const;
    // POST /notes/bulk; the whole answer. Throws PlanningReplyError ("Bulk
    // action failed" for a non-success answer; "Failed to perform bulk
    // action: <error>" for a failure).
    QCoro::Task<Json> performBulkAction(Json body) const;
    QCoro::Task<bool> recordRelevanceFeedback(QString feedback, QString userId) const;
    // Every playbook note, 100 notes a page, at most 20 pages. Failures are
    // logged and rethrown (pages read before are dropped).
    QCoro::Task<QList<PlaybookNoteEntry>> listPlaybookNotes() const;
    QCoro::Task<std::optional<PlaybookNoteEntry>> getPlaybookNote(QString id) const;
    // Quiet (no error toast) from here on.
    QCoro::Task<QList<PlaybookLibraryEntry>> listPlaybookLibrary() const;
    QCoro::Task<std::optional<LibraryPlaybookDetail>> getLibraryPlaybook(QString tag) const;
    // Throws PlanningReplyError("Failed to import playbook") for a reply
    // without a success envelope.
    QCoro::Task<PlaybookImportResult> importPlaybook(QString tag) const;
};
