#pragma once

#include "base/json.h"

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

// The server side of composing a video from its recipe: render jobs and how
// long they are waited for, and what the scenes page can edit.
class VideoComposeService {
public:
    explicit VideoComposeService(DioClient* client);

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
    DioClient* _client;
    std::chrono::milliseconds _interval = pollInterval;
    std::chrono::milliseconds _deadline = renderDeadline;
};
