#include "data/planning/note_service.h"

#include "base/debug_print.h"
#include "data/planning/planning_json.h"

NoteService::NoteService(DioClient* client)
    : _repository(std::make_shared<NoteRepository>(client))
{ }

NoteService::NoteService(std::shared_ptr<NoteRepository> repository)
    : _repository(std::move(repository))
{ }

void NoteService::log(const QString& line) const
{
    debugPrint(QStringLiteral("[NoteService] ") + line);
}

QStringList NoteService::cleanTags(const QStringList& tags)
{
    QStringList out;
    for (const QString& tag : tags) {
        const QString clean = tag.trimmed().toLower();
        if (!clean.isEmpty() && !out.contains(clean))
            out << clean;
    }
    return out;
}

QCoro::Task<PaginatedResponse<Note>> NoteService::getNotes(
    PaginationParams params, std::optional<QString> search) const
{
    std::exception_ptr failure;
    try {
        co_return co_await _repository->getNotes(params, search);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to get notes: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Note>> NoteService::getNote(QString id) const
{
    if (id.trimmed().isEmpty()) {
        log(QStringLiteral("Invalid note ID provided"));
        co_return std::nullopt;
    }
    try {
        co_return co_await _repository->getNote(id);
    } catch (...) {
        log(QStringLiteral("Failed to get note %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Note>> NoteService::createNote(
    QString title, QString content, QStringList tags, bool isPrivate) const
{
    const QString cleanTitle = title.trimmed();
    const QString cleanContent = content.trimmed();
    if (cleanTitle.isEmpty()) {
        log(QStringLiteral("Note title cannot be empty"));
        co_return std::nullopt;
    }
    if (cleanContent.isEmpty()) {
        log(QStringLiteral("Note content cannot be empty"));
        co_return std::nullopt;
    }
    try {
        co_return co_await _repository->createNote(cleanTitle, cleanContent, cleanTags(tags), isPrivate);
    } catch (...) {
        log(QStringLiteral("Failed to create note: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Note>> NoteService::updateNote(
    QString id, QString title, QString content, QStringList tags, bool isPrivate) const
{
    if (id.trimmed().isEmpty()) {
        log(QStringLiteral("Invalid note ID provided"));
        co_return std::nullopt;
    }
    const QString cleanTitle = title.trimmed();
    const QString cleanContent = content.trimmed();
    if (cleanTitle.isEmpty()) {
        log(QStringLiteral("Note title cannot be empty"));
        co_return std::nullopt;
    }
    if (cleanContent.isEmpty()) {
        log(QStringLiteral("Note content cannot be empty"));
        co_return std::nullopt;
    }
    try {
        co_return co_await _repository->updateNote(id, cleanTitle, cleanContent, cleanTags(tags), isPrivate);
    } catch (...) {
        log(QStringLiteral("Failed to update note %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NoteService::deleteNote(QString id) const
{
    if (id.trimmed().isEmpty()) {
        log(QStringLiteral("Invalid note ID provided"));
        co_return false;
    }
    try {
        co_return co_await _repository->deleteNote(id);
    } catch (...) {
        log(QStringLiteral("Failed to delete note %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return false;
}

QCoro::Task<Json> NoteService::performBulkAction(QStringList noteIds) const
{
    QString error;
    try {
        co_return co_await _repository->performBulkAction(
            planning_json::fields("noteIds", planning_json::stringsJson(noteIds), "action", Json("delete")));
    } catch (...) {
        error = failureText(std::current_exception());
    }
    log(QStringLiteral("Failed to perform bulk action: ") + error);
    throw PlanningReplyError(QStringLiteral("Failed to perform bulk action: ") + error);
}

QCoro::Task<bool> NoteService::recordRelevanceFeedback(QString feedback, QString userId) const
{
    if (userId.trimmed().isEmpty() || feedback.trimmed().isEmpty())
        co_return false;
    co_return co_await _repository->recordRelevanceFeedback(feedback.trimmed(), userId);
}
