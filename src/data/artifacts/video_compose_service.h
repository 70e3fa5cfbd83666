#pragma once

#include "base/json.h"
#include "data/artifacts/artifact_io.h"
#include "data/attachments/attachment.h"
#include "data/chat_records/bound_artifact.h"
#include "data/chat_records/document.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class DioClient;

// A failure of composing on the server; the message is for the user.
class VideoComposeError : public std::runtime_error {
public:
    explicit VideoComposeError(const QString& message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    { }
    const QString& message() const { return _message; }

private:
    QString _message;
};

// One reading of a server render job.
struct RenderJobStatus {
    QString status = QStringLiteral("QUEUED");
    std::optional<double> progress;
    std::optional<QString> outputFileId;
    std::optional<QString> message;

    // Throws std::invalid_argument for a member of the wrong type.
    static RenderJobStatus fromJson(const Json& reply);
};

// One asset offered to the composer; the sizes are known for the source only.
struct VideoComposeAsset {
    QString assetId;
    QString url;
    QString kind;
    std::optional<qint64> durationMs;
    std::optional<int> width;
    std::optional<int> height;

    Json toJson() const;
};

// What the composer needs before it starts.
struct VideoComposeInitData {
    std::optional<Json> composition; // the stored recipe as read
    VideoComposeAsset sourceAsset;
    QList<VideoComposeAsset> assets; // the source first
    Json canvas;
};

// The route argument of the composer and scenes pages.
struct VideoComposePageArgs {
    QString fileId;
    QString title;
    std::optional<QString> conversationId;
};

// The bytes of one asset for the composer.
struct VideoComposeAssetData {
    QString assetId;
    QString base64;
    QString mime;

    Json toJson() const;
};

// What the compose service reaches besides the client: the document records
// and the file upload. The feature wires the application's.
struct VideoComposePorts {
    std::function<QCoro::Task<std::optional<Document>>(QString id)> findDocument;
    std::function<QCoro::Task<Attachment>(Attachment attachment)> upload;
};

// The server side of composing a video from its recipe: render jobs and how
// long they are waited for, and what the scenes page can edit.
class VideoComposeService {
public:
    explicit VideoComposeService(DioClient* client, VideoComposePorts ports = {});

    static constexpr qint64 maxAssetBytes = 83'886'080; // 80 MiB

    // The video, its stored recipe, its probed size and the recipe's assets.
    QCoro::Task<VideoComposeInitData> loadInitData(QString documentId) const;
    // The stored recipe, or none.
    QCoro::Task<std::optional<Json>> loadCompositionOnly(QString documentId) const;
    // An asset's bytes in Base64 with its MIME type; refused past 80 MiB.
    QCoro::Task<VideoComposeAssetData> fetchAssetData(QString assetId) const;
    QCoro::Task<QByteArray> fetchCurrentBytes(QString documentId) const;
    // Uploads `videoBytes` again and binds them with `recipe` as a derived
    // version of the document. A file past the upload limit is refused
    // before anything is sent; an upload the server already holds binds that
    // record's id. A refused binding takes the upload back.
    QCoro::Task<ImageDerivedVersionResult> bindRecipe(Json recipe, std::optional<QString> conversationId,
        QByteArray videoBytes, QString documentId, std::optional<QString> summary, QString title) const;
    // Binds the recipe, has the server render it and binds the rendered
    // file as a derived version of the bound one; `applied` hears the new
    // version with the bound recipe version's id.
    QCoro::Task<BoundArtifact> buildVideo(Json recipe, std::optional<QString> conversationId,
        QString documentId, std::function<bool()> cancelled,
        std::function<void(QString label, std::optional<double> progress)> onPhase, QString title,
        std::optional<QString> changeSummary,
        std::function<void(BoundArtifact version, std::optional<QString> conversationId, QString sourceId)>
            applied) const;

    static constexpr std::chrono::seconds renderDeadline { 600 };
    static constexpr std::chrono::seconds pollInterval { 2 };

    // POST "/render/jobs"; gives the job id. Throws VideoComposeError when
    // the reply has none.
    QCoro::Task<QString> submitRenderJob(QString recipeFileId) const;
    // GET "/render/jobs/{jobId}".
    QCoro::Task<RenderJobStatus> getRenderJobStatus(QString jobId) const;
    // Reads the job at once, then every poll interval, one reading at a
    // time, until it succeeds or fails; gives the output file id. `cancelled`
    // is asked before each reading, `onPhase` hears the label and progress.
    QCoro::Task<QString> waitForRenderJob(QString jobId, std::function<bool()> cancelled,
        std::function<void(QString label, std::optional<double> progress)> onPhase) const;

    // The asset ids a recipe names with their kinds, in the order first named.
    static QList<QPair<QString, QString>> compositionAssetKinds(const Json& recipe);
    static QString guessMime(const QString& fileName);
    // One video track, no text track, transitions or captions, and no gap
    // between the clips.
    static bool isEditableOnMobile(const Json& recipe);
    static bool hasTimelineGap(const QList<Json>& clips);
    static QString labelFor(const QString& status);
    // A compose error's own sentence, else the shared translator's.
    static QString friendlyMessage(
        std::exception_ptr error, const std::optional<QString>& whatFailed = std::nullopt);

    // --- Seams (tests).
    void setTimingForTesting(std::chrono::milliseconds interval, std::chrono::milliseconds deadline)
    {
        _interval = interval;
        _deadline = deadline;
    }

private:
    QCoro::Task<Document> requireVideoDocument(QString documentId) const;
    QCoro::Task<std::optional<Json>> fetchRecipe(std::optional<Json> metadata) const;
    QCoro::Task<std::optional<Document>> findDocument(QString id) const;

    DioClient* _client;
    VideoComposePorts _ports;
    std::chrono::milliseconds _interval = pollInterval;
    std::chrono::milliseconds _deadline = renderDeadline;
};
