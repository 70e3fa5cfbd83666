#pragma once

#include "data/artifacts/artifact_io.h"
#include "data/artifacts/magazine_pagination.h"
#include "data/chat_records/bound_artifact.h"
#include "data/chat_records/document.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DioClient;

// An export the server could not deliver; the message is its sentence.
class ExportUnavailableException : public ArtifactIOError {
public:
    using ArtifactIOError::ArtifactIOError;
};

// The server cannot produce a deck in that format (it answered 501).
class DeckExportUnavailableException : public ExportUnavailableException {
public:
    using ExportUnavailableException::ExportUnavailableException;
};

// A magazine issue's PDF did not come.
class MagazineExportUnavailableException : public ExportUnavailableException {
public:
    using ExportUnavailableException::ExportUnavailableException;
};

struct DeckVersion {
    QString artifactId;
    std::optional<QString> downloadUrl;
    std::optional<QString> fileName;
    // The epoch when the row has no readable date.
    QDateTime boundAt;
    static DeckVersion fromJson(const Json& json);
};

struct DeckSaveResult {
    QString fileId;
    QString downloadUrl;
    QString fingerprint;
    QString fileName;
    static DeckSaveResult fromJson(const Json& json);
};

struct DeckExportResult {
    QString downloadUrl;
    QString fileName;
    static DeckExportResult fromJson(const Json& json);
};

// The issue after an edit or a re-theme: its new bound version and layout.
struct MagazineSaveResult {
    BoundArtifact boundArtifact;
    MagazinePaginationMap paginationMap;
    // Both members must be objects; otherwise ArtifactIOError.
    static MagazineSaveResult fromJson(const Json& json);
};

// The deck and magazine calls of the general API the panel's viewers and
// the studio's editors make: saving, version rows, revert, magazine edits
// and re-themes, the magazine issue's editable layout document, server-side exports.
// Ids enter paths percent-encoded. Failures are ArtifactIOError with a
// sentence to show (StaleDocumentException when the server holds a newer
// version than the caller edited).
class StudioDocumentIO {
public:
    // A library document by its id (none when the server has none).
    using DocumentLookup = std::function<QCoro::Task<std::optional<Document>>(QString id)>;

    explicit StudioDocumentIO(DioClient* client);

    // Replaces the library look-up of fetchMagazineSpec (by default GET
    // "/documents/<id>" on the same client).
    void setDocumentLookup(DocumentLookup lookup) { _lookup = std::move(lookup); }

    // PUT "/documents/deck/<id>" with {docJson}; "X-Expected-Hash" when
    // given. 409: StaleDocumentException.
    QCoro::Task<DeckSaveResult> saveDeck(
        Json document, std::optional<QString> expectedHash, QString deckId) const;

    // In the server's order (oldest first).
    QCoro::Task<QList<DeckVersion>> listDeckVersions(QString deckId) const;
    QCoro::Task<DeckSaveResult> revertDeck(QString deckId, QString versionArtifactId) const;
    // `format`: "pptx", "pdf" or "png".
    QCoro::Task<DeckExportResult> exportDeck(
        QString deckId, QString format, std::optional<int> scale = {}) const;
    QCoro::Task<QByteArray> exportMagazinePdf(QString issueId) const;

    // The caller's operations applied on the server, against the version
    // of `expectedFingerprint` when given. 409: StaleDocumentException.
    QCoro::Task<MagazineSaveResult> editMagazine(
        std::optional<QString> expectedFingerprint, QString issueId, Json operations) const;
    // The issue laid out again in `designLanguage` (the server's choice
    // without one). 409: StaleDocumentException.
    QCoro::Task<MagazineSaveResult> rethemeMagazine(QString issueId,
        std::optional<QString> designLanguage = std::nullopt,
        std::optional<QString> expectedFingerprint = std::nullopt) const;
    // The magazine issue's editable layout document: the library document named by the
    // issue's "specFileId", downloaded without the user's token and read as
    // a JSON object.
    QCoro::Task<Json> fetchMagazineSpec(QString issueId) const;

private:
    DioClient& http() const;
    QCoro::Task<std::optional<Document>> lookUp(QString id) const;
    DioClient* _client;
    DocumentLookup _lookup;
};
