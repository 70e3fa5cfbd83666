#pragma once

#include "data/planning/note_repository.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Notes with input checks and tag clean-up in front of the repository.
// Refusals are written to the debug output only; the caller sees the empty
// result.
class NoteService {
public:
    // Over a fresh repository on `client`.
    explicit NoteService(DioClient* client);
    explicit NoteService(std::shared_ptr<NoteRepository> repository);

    // Tags trimmed, lower-cased, blanks and repeats dropped (first kept).
    static QStringList cleanTags(const QStringList& tags);

    QCoro::Task<PaginatedResponse<Note>> getNotes(
        PaginationParams params, std::optional<QString> search = std::nullopt) const;
    QCoro::Task<std::optional<Note>> getNote(QString id) const;
    QCoro::Task<std::optional<Note>> createNote(
        QString title, QString content, QStringList tags, bool isPrivate) const;
    QCoro::Task<std::optional<Note>> updateNote(
        QString id, QString title, QString content, QStringList tags, bool isPrivate) const;
    QCoro::Task<bool> deleteNote(QString id) const;
    // {"noteIds", "action": "delete"}.
    QCoro::Task<Json> performBulkAction(QStringList noteIds) const;
    QCoro::Task<bool> recordRelevanceFeedback(QString feedback, QString userId) const;

private:
    void log(const QString& line) const;
    std::shared_ptr<NoteRepository> _repository;
};
