#include "data/artifacts/studio_document_io.h"

#include "base/json.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_error.h"

namespace {

// The reply's "message", else its "error", when it is a text.
std::optional<QString> studioServerMessage(const HttpError& error)
{
    const Json& body = error.body();
    for (const char* key : { "message", "error" }) {
        if (auto text = json::lenientString(body, key); text && !text->isEmpty())
            return text;
    }
    return std::nullopt;
}

QString studioPath(const char* kind, const QString& id, const QString& tail = {})
{
    return QStringLiteral("/documents/") + QLatin1String(kind) + url_utils::pathSegment(id) + tail;
}

const Json* replyData(const HttpResponse& response)
{
    const Json* data = json::find(response.body(), "data");
    return data && data->is_object() ? data : nullptr;
}

QString lenient(const Json& json, const char* key)
{
    return json::lenientString(json, key).value_or(QString());
}

} // namespace

DeckVersion DeckVersion::fromJson(const Json& json)
{
    DeckVersion version;
    version.artifactId = lenient(json, "artifactId");
    version.downloadUrl = json::lenientString(json, "downloadUrl");
    version.fileName = json::lenientString(json, "fileName");
    version.boundAt
        = json::Reader(json).lenientDateTime("boundAt").value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    return version;
}

DeckSaveResult DeckSaveResult::fromJson(const Json& json)
{
    return DeckSaveResult { lenient(json, "fileId"), lenient(json, "downloadUrl"),
        lenient(json, "fingerprint"), lenient(json, "fileName") };
}

DeckExportResult DeckExportResult::fromJson(const Json& json)
{
    return DeckExportResult { lenient(json, "downloadUrl"), lenient(json, "fileName") };
}

StudioDocumentIO::StudioDocumentIO(DioClient* client)
    : _client(client)
{ }

DioClient& StudioDocumentIO::http() const
{
    return _client ? *_client : DioClient::instance();
}

QCoro::Task<QList<DeckVersion>> StudioDocumentIO::listDeckVersions(QString deckId) const
{
    HttpResponse response;
    try {
        response = co_await http().get(
            QStringLiteral("/documents/") + url_utils::pathSegment(deckId) + QStringLiteral("/versions"));
    } catch (const HttpError& error) {
        throw ArtifactIOError(
            studioServerMessage(error).value_or(QStringLiteral("Could not load version history.")));
    }
    const Json* data = json::find(response.body(), "data");
    if (!data || !data->is_array())
        throw ArtifactIOError(QStringLiteral("Version list response missing data."));
    QList<DeckVersion> versions;
    for (const Json& row : *data) {
        if (row.is_object())
            versions << DeckVersion::fromJson(row);
    }
    co_return versions;
}

QCoro::Task<DeckSaveResult> StudioDocumentIO::revertDeck(QString deckId, QString versionArtifactId) const
{
    HttpResponse response;
    try {
        response = co_await http().post(studioPath(
            "deck/", deckId, QStringLiteral("/revert/") + url_utils::pathSegment(versionArtifactId)));
    } catch (const HttpError& error) {
        throw ArtifactIOError(
            studioServerMessage(error).value_or(QStringLiteral("Could not revert the presentation.")));
    }
    const Json* data = replyData(response);
    if (!data)
        throw ArtifactIOError(QStringLiteral("Revert response missing data."));
    co_return DeckSaveResult::fromJson(*data);
}

QCoro::Task<DeckExportResult> StudioDocumentIO::exportDeck(
    QString deckId, QString format, std::optional<int> scale) const
{
    RequestOptions options;
    options.query = { { QStringLiteral("format"), format } };
    if (scale)
        options.query << qMakePair(QStringLiteral("scale"), QString::number(*scale));
    HttpResponse response;
    try {
        response = co_await http().post(
            studioPath("deck/", deckId, QStringLiteral("/export")), RequestBody(), options);
    } catch (const HttpError& error) {
        if (error.status() == 501) {
            throw DeckExportUnavailableException(studioServerMessage(error).value_or(
                QStringLiteral("That export format is not available right now.")));
        }
        throw ArtifactIOError(
            studioServerMessage(error).value_or(QStringLiteral("Could not export the presentation.")));
    }
    const Json* data = replyData(response);
    if (!data)
        throw ArtifactIOError(QStringLiteral("Export response missing data."));
    co_return DeckExportResult::fromJson(*data);
}

QCoro::Task<QByteArray> StudioDocumentIO::exportMagazinePdf(QString issueId) const
{
    const QString fallback
        = QStringLiteral("This issue can't be exported to PDF right now. Try again in a moment.");
    Json body = Json::object();
    body["format"] = "pdf";
    HttpResponse response;
    try {
        response = co_await http().post(
            studioPath("magazine/", issueId, QStringLiteral("/export")), std::move(body));
    } catch (const HttpError& error) {
        std::optional<QString> message;
        if (error.response()) {
            if (const auto body = json::parse(error.response()->rawBody()))
                message = json::lenientString(*body, "message");
        }
        throw MagazineExportUnavailableException(message.value_or(fallback));
    }
    if (response.rawBody().isEmpty())
        throw MagazineExportUnavailableException(
            QStringLiteral("This issue could not be exported right now."));
    co_return response.rawBody();
}
