#include "data/planning/note_repository.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <exception>

NoteRepository::NoteRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<std::optional<Note>> NoteRepository::updateNote(
    QString id, QString title, QString content, QStringList tags, bool isPrivate)
{
    DioClient& client = _client ? *_client : DioClient::instance();
    QString error;
    try {
        Json tagList = Json::array();
        for (const QString& t : std::as_const(tags))
            tagList.push_back(json::toStd(t));
        const Json body { { "title", json::toStd(title) }, { "content", json::toStd(content) },
            { "tags", tagList }, { "isPrivate", isPrivate } };
        const QString path = QStringLiteral("/notes/") + url_utils::pathSegment(id);
        const HttpResponse response = co_await client.put(path, body);
        const Json& reply = response.body();
        if (reply.is_object() && reply.contains("status") && reply["status"] == "success")
            co_return Note::fromJson(json::Reader(reply).object("data"));
        co_return std::nullopt;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    debugPrint(QStringLiteral("[NoteRepository] Failed to update note %1: %2").arg(id, error));
    co_return std::nullopt;
}
