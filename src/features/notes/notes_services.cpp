#include "features/notes/notes_services.h"

#include "net/dio_client.h"

DioClient* NotesServices::http() const
{
    return client ? client : &DioClient::instance();
}

QDateTime NotesServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

QCoro::Task<std::optional<UnsavedChangesChoice>> NotesServices::askUnsaved(
    QString title, QString message) const
{
    if (!unsavedChanges)
        co_return std::nullopt;
    auto ask = unsavedChanges;
    co_return co_await ask(std::move(title), std::move(message));
}

QCoro::Task<std::optional<NoteDetails>> NotesServices::details(NoteDetails start) const
{
    if (!askNoteDetails)
        co_return std::nullopt;
    auto ask = askNoteDetails;
    co_return co_await ask(std::move(start));
}
