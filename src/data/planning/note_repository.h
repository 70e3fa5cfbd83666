#pragma once

#include "data/planning/note.h"

#include <QCoro/QCoroTask>

#include <optional>

class DioClient;

// The notes resource on the general API host. Stateless.
class NoteRepository {
public:
    // `client` defaults to the shared DioClient.
    explicit NoteRepository(DioClient* client = nullptr);
    virtual ~NoteRepository() = default;

    // PUT "/notes/<id>" with {"title", "content", "tags", "isPrivate"}. A
    // "success" body gives the note of its "data"; any other body, a failed
    // request or an unreadable note gives nothing, logged as
    // "[NoteRepository] Failed to update note <id>: <error>". Never throws.
    virtual QCoro::Task<std::optional<Note>> updateNote(
        QString id, QString title, QString content, QStringList tags, bool isPrivate);

private:
    DioClient* _client;
};
