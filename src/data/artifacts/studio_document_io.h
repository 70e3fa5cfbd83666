#pragma once

#include "data/artifacts/artifact_io.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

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

// The deck and magazine calls of the general API the panel's viewers make:
// version rows, revert, server-side exports. Ids enter paths
// percent-encoded. Failures are ArtifactIOError with a sentence to show.
class StudioDocumentIO {
public:
    explicit StudioDocumentIO(DioClient* client = nullptr);

    // In the server's order (oldest first).
    QCoro::Task<QList<DeckVersion>> listDeckVersions(QString deckId) const;
    QCoro::Task<DeckSaveResult> revertDeck(QString deckId, QString versionArtifactId) const;
    // `format`: "pptx", "pdf" or "png".
    QCoro::Task<DeckExportResult> exportDeck(
        QString deckId, QString format, std::optional<int> scale = {}) const;
    QCoro::Task<QByteArray> exportMagazinePdf(QString issueId) const;

private:
    DioClient& http() const;
    DioClient* _client;
};
