#include "data/artifacts/studio_document_io.h"

#include "base/json.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_error.h"

#include <QStringDecoder>

namespace {

// The body's "message", else its "error", when it is a text (a number or
// an object there does not count).
std::optional<QString> bodyMessage(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    for (const char* key : { "message", "error" }) {
        const Json* value = json::find(body, key);
        if (value && value->is_string() && !value->get<std::string>().empty())
            return json::toQString(value->get<std::string>());
    }
    return std::nullopt;
}

std::optional<QString> studioServerMessage(const HttpError& error)
{
    return bodyMessage(error.body());
}

// The same read from a reply taken as raw bytes: strict UTF-8 JSON only.
std::optional<QString> rawServerMessage(const HttpError& error)
{
    if (!error.response())
        return std::nullopt;
    const QByteArray& raw = error.response()->rawBody();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(raw);
    if (decoder.hasError())
        return std::nullopt;
    const std::optional<Json> body = json::parse(text);
    return body ? bodyMessage(*body) : std::nullopt;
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

MagazineSaveResult MagazineSaveResult::fromJson(const Json& json)
{
    const Json* bound = json::find(json, "boundArtifact");
    const Json* pagination = json::find(json, "paginationMap");
    if (!bound || !bound->is_object())
        throw ArtifactIOError(QStringLiteral("Response missing boundArtifact."));
    if (!pagination || !pagination->is_object())
        throw ArtifactIOError(QStringLiteral("Response missing paginationMap."));
    return MagazineSaveResult { BoundArtifact::fromJson(*bound),
        MagazinePaginationMap::fromJson(*pagination) };
}

StudioDocumentIO::StudioDocumentIO(DioClient* client)
    : _client(client)
{ }

DioClient& StudioDocumentIO::http() const
{
    return *_client;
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
        throw MagazineExportUnavailableException(rawServerMessage(error).value_or(fallback));
    }
    if (response.rawBody().isEmpty())
        throw MagazineExportUnavailableException(
            QStringLiteral("This issue could not be exported right now."));
    co_return response.rawBody();
}

QCoro::Task<DeckSaveResult> StudioDocumentIO::saveDeck(
    Json document, std::optional<QString> expectedHash, QString deckId) const
{
    RequestOptions options;
    // The editor answers a failed save itself (the conflict question, or
    // "Could not save"): no second, generic toast.
    options.suppressErrorToast = true;
    if (expectedHash)
        options.headers << qMakePair(QByteArrayLiteral("X-Expected-Hash"), expectedHash->toUtf8());
    Json body = Json::object();
    body["docJson"] = std::move(document);
    HttpResponse response;
    try {
        const QString path = studioPath("deck/", deckId);
        response = co_await http().put(path, std::move(body), options);
    } catch (const HttpError& error) {
        if (error.status() == 409) {
            throw StaleDocumentException(studioServerMessage(error).value_or(
                QStringLiteral("This presentation changed elsewhere. Reload to get the latest version.")));
        }
        throw ArtifactIOError(
            studioServerMessage(error).value_or(QStringLiteral("Could not save the presentation.")));
    }
    const Json* data = replyData(response);
    if (!data)
        throw ArtifactIOError(QStringLiteral("Save response missing data."));
    co_return DeckSaveResult::fromJson(*data);
}

namespace {

QCoro::Task<MagazineSaveResult> postMagazineChange(
    DioClient* client, QString path, Json body, const char* missing, QString fallback)
{
    HttpResponse response;
    try {
        response = co_await client->post(path, std::move(body));
    } catch (const HttpError& error) {
        if (error.status() == 409) {
            throw StaleDocumentException(studioServerMessage(error).value_or(
                QStringLiteral("This issue changed elsewhere. Reload to get the latest version.")));
        }
        throw ArtifactIOError(studioServerMessage(error).value_or(fallback));
    }
    const Json* data = replyData(response);
    if (!data)
        throw ArtifactIOError(QString::fromLatin1(missing));
    co_return MagazineSaveResult::fromJson(*data);
}

} // namespace

QCoro::Task<MagazineSaveResult> StudioDocumentIO::editMagazine(
    std::optional<QString> expectedFingerprint, QString issueId, Json operations) const
{
    Json body = Json::object();
    body["operations"] = std::move(operations);
    if (expectedFingerprint)
        body["expectedFingerprint"] = json::toStd(*expectedFingerprint);
    const QString path = studioPath("magazine/", issueId, QStringLiteral("/edit"));
    const QString fallback = QStringLiteral("Could not save that change.");
    co_return co_await postMagazineChange(
        &http(), path, std::move(body), "Edit response missing data.", fallback);
}

QCoro::Task<MagazineSaveResult> StudioDocumentIO::rethemeMagazine(
    QString issueId, std::optional<QString> designLanguage, std::optional<QString> expectedFingerprint) const
{
    Json body = Json::object();
    if (designLanguage)
        body["designLanguage"] = json::toStd(*designLanguage);
    if (expectedFingerprint)
        body["expectedFingerprint"] = json::toStd(*expectedFingerprint);
    const QString path = studioPath("magazine/", issueId, QStringLiteral("/retheme"));
    const QString fallback = QStringLiteral("Could not re-theme this issue.");
    co_return co_await postMagazineChange(
        &http(), path, std::move(body), "Retheme response missing data.", fallback);
}

QCoro::Task<std::optional<Document>> StudioDocumentIO::lookUp(QString id) const
{
    if (_lookup)
        co_return co_await _lookup(std::move(id));
    const QString path = QStringLiteral("/documents/") + url_utils::pathSegment(id);
    const HttpResponse response = co_await http().get(path);
    const Json* data = replyData(response);
    if (!data)
        co_return std::nullopt;
    co_return Document::fromJson(*data);
}

QCoro::Task<Json> StudioDocumentIO::fetchMagazineSpec(QString issueId) const
{
    const std::optional<Document> issue = co_await lookUp(issueId);
    std::optional<QString> specId;
    if (issue && issue->metadata && issue->metadata->is_object()) {
        const Json* value = json::find(*issue->metadata, "specFileId");
        if (value && value->is_string() && !value->get<std::string>().empty())
            specId = json::toQString(value->get<std::string>());
    }
    if (!specId)
        throw ArtifactIOError(QStringLiteral("Couldn't find this issue's editable content."));
    const QString specFileId = *specId;
    const std::optional<Document> spec = co_await lookUp(specFileId);
    if (!spec || !spec->documentUrl || spec->documentUrl->isEmpty())
        throw ArtifactIOError(QStringLiteral("Couldn't load this issue's editable content."));
    const ArtifactIO io(&http());
    const QString url = *spec->documentUrl;
    const QByteArray bytes = co_await io.fetchUrl(url, true, true);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    const std::optional<Json> parsed = decoder.hasError() ? std::nullopt : json::parse(text);
    if (!parsed || !parsed->is_object())
        throw ArtifactIOError(QStringLiteral("This issue's saved content looks corrupted."));
    co_return *parsed;
}
