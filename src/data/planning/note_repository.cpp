#include "data/planning/note_repository.h"

#include "data/planning/planning_json.h"

#include <exception>

namespace {

RestPath notePath(const QString& id)
{
    return std::move(RestPath(QStringLiteral("/notes")).id(id));
}

const Json* successData(const Json& body)
{
    return envelope::isSuccess(body) ? envelope::dataObject(body) : nullptr;
}

std::optional<Note> noteOf(const Json& body)
{
    if (!envelope::isSuccess(body))
        return std::nullopt;
    return Note::fromJson(json::requireObject(json::Reader(body).object("data"), "data"));
}

Json noteBody(const QString& title, const QString& content, const QStringList& tags, bool isPrivate)
{
    return Json { { "title", json::toStd(title) }, { "content", json::toStd(content) },
        { "tags", planning_json::stringsJson(tags) }, { "isPrivate", isPrivate } };
}

bool isPlaybookItem(const Json& item)
{
    if (planning_json::isTrue(item, "isPlaybook"))
        return true;
    const Json* tags = json::find(item, "tags");
    if (!tags || !tags->is_array())
        return false;
    for (const Json& tag : *tags) {
        if (tag.is_string() && json::toQString(tag.get<std::string>()).startsWith(QLatin1String("playbook:")))
            return true;
    }
    return false;
}

} // namespace

NoteRepository::NoteRepository(DioClient* client)
    : PlanningClient(client, "NoteRepository")
{ }

QCoro::Task<PaginatedResponse<Note>> NoteRepository::getNotes(
    PaginationParams params, std::optional<QString> search) const
{
    std::exception_ptr failure;
    try {
        RestQuery query;
        query.paging(params).addIfNotEmpty(QStringLiteral("search"), search);
        const HttpResponse response = co_await get(QStringLiteral("/notes"), query);
        const Json& body = response.body();
        if (!envelope::isSuccess(body))
            co_return PaginatedResponse<Note>::empty(params);
        co_return PaginatedResponse<Note>::fromJson(
            json::requireObject(json::Reader(body).object("data"), "data"), &Note::fromJson);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to fetch notes: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Note>> NoteRepository::getNote(QString id) const
{
    try {
        const HttpResponse response = co_await get(notePath(id));
        co_return noteOf(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to fetch note %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Note>> NoteRepository::createNote(
    QString title, QString content, QStringList tags, bool isPrivate) const
{
    try {
        const HttpResponse response
            = co_await post(QStringLiteral("/notes"), noteBody(title, content, tags, isPrivate));
        co_return noteOf(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to create note: ") + failureText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Note>> NoteRepository::updateNote(
    QString id, QString title, QString content, QStringList tags, bool isPrivate)
{
    try {
        const HttpResponse response = co_await put(notePath(id), noteBody(title, content, tags, isPrivate));
        co_return noteOf(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to update note %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NoteRepository::deleteNote(QString id) const
{
    try {
        const HttpResponse response = co_await del(notePath(id));
        co_return envelope::isSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to delete note %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return false;
}

QCoro::Task<Json> NoteRepository::performBulkAction(Json body) const
{
    QString error;
    try {
        const HttpResponse response = co_await post(QStringLiteral("/notes/bulk"), body);
        if (envelope::isSuccess(response.body()))
            co_return response.body();
        error = QStringLiteral("Bulk action failed");
    } catch (...) {
        error = failureText(std::current_exception());
    }
    log(QStringLiteral("Failed to perform bulk action: ") + error);
    throw PlanningReplyError(QStringLiteral("Failed to perform bulk action: ") + error);
}

QCoro::Task<bool> NoteRepository::recordRelevanceFeedback(QString feedback, QString userId) const
{
    try {
        const HttpResponse response = co_await post(QStringLiteral("/notes/feedback"),
            planning_json::fields("userId", Json(json::toStd(userId)), "feedbackType", Json("relevance"),
                "feedback", Json(json::toStd(feedback))));
        co_return envelope::isSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to record relevance feedback: ") + failureText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<QList<PlaybookNoteEntry>> NoteRepository::listPlaybookNotes() const
{
    std::exception_ptr failure;
    try {
        QList<PlaybookNoteEntry> found;
        for (int page = 1; page <= playbookPageCap; ++page) {
            RestQuery query;
            query.add(QStringLiteral("page"), page).add(QStringLiteral("limit"), playbookPageLimit);
            const HttpResponse response = co_await get(QStringLiteral("/notes"), query);
            const Json* data = successData(response.body());
            const Json* items = data ? json::find(*data, "items") : nullptr;
            if (!items)
                co_return found;
            if (!items->is_array())
                throw json::TypeError("items", "array", *items);
            if (items->empty())
                co_return found;
            for (const Json& item : planning_json::objectsIn(items)) {
                if (isPlaybookItem(item))
                    found.append(PlaybookNoteEntry::fromJson(item));
            }
            if (const Json* pagination = json::find(*data, "pagination");
                pagination && pagination->is_object()) {
                if (!planning_json::isTrue(*pagination, "hasMore"))
                    co_return found;
            } else if (items->size() < std::size_t(playbookPageLimit)) {
                co_return found;
            }
        }
        log(QStringLiteral(
            "listPlaybookNotes stopped at %1 pages (%2 playbooks from %3 notes scanned) — there may be "
            "more.")
                .arg(playbookPageCap)
                .arg(found.size())
                .arg(playbookPageCap * playbookPageLimit));
        co_return found;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to list playbook notes: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<PlaybookNoteEntry>> NoteRepository::getPlaybookNote(QString id) const
{
    try {
        const HttpResponse response = co_await get(notePath(id));
        if (const Json* data = successData(response.body()))
            co_return PlaybookNoteEntry::fromJson(*data);
        co_return std::nullopt;
    } catch (...) {
        log(QStringLiteral("Failed to fetch playbook note %1: %2")
                .arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<PlaybookLibraryEntry>> NoteRepository::listPlaybookLibrary() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await get(QStringLiteral("/notes/library"), RestQuery(), Toast::suppressed);
        QList<PlaybookLibraryEntry> entries;
        if (envelope::isSuccess(response.body())) {
            for (const Json& item : envelope::dataRows(response.body()))
                entries.append(PlaybookLibraryEntry::fromJson(item));
        }
        co_return entries;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to fetch playbook library: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<LibraryPlaybookDetail>> NoteRepository::getLibraryPlaybook(QString tag) const
{
    try {
        const HttpResponse response = co_await get(
            RestPath(QStringLiteral("/notes/library")).id(tag), RestQuery(), Toast::suppressed);
        if (const Json* data = successData(response.body()))
            co_return LibraryPlaybookDetail::fromJson(*data);
        co_return std::nullopt;
    } catch (...) {
        log(QStringLiteral("Failed to fetch library playbook %1: %2")
                .arg(tag, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<PlaybookImportResult> NoteRepository::importPlaybook(QString tag) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await post(RestPath(QStringLiteral("/notes/library")).id(tag).add(QStringLiteral("import")),
                Json(), Toast::suppressed);
        const Json* data = successData(response.body());
        if (!data)
            throw PlanningReplyError(QStringLiteral("Failed to import playbook"));
        co_return PlaybookImportResult::fromJson(*data);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to import playbook %1: %2").arg(tag, failureText(failure)));
    std::rethrow_exception(failure);
}
