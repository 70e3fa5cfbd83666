#include "data/artifacts/video_compose_service.h"

#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/error_translator.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const Json* member(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && !value->is_null() ? value : nullptr;
}

std::optional<QString> nonEmptyText(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

std::optional<QString> strictText(const Json& reply, const char* key)
{
    const Json* value = member(reply, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw std::invalid_argument(std::string("render job member ") + key + " is not text");
    return json::toQString(value->get<std::string>());
}

double numberOr(const Json& object, const char* key, double fallback)
{
    const Json* value = member(object, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

} // namespace

RenderJobStatus RenderJobStatus::fromJson(const Json& reply)
{
    if (!reply.is_object())
        throw std::invalid_argument("the render job reply is not an object");
    RenderJobStatus status;
    if (const std::optional<QString> text = strictText(reply, "status"))
        status.status = *text;
    if (const Json* progress = member(reply, "progress")) {
        if (!progress->is_number())
            throw std::invalid_argument("render job member progress is not a number");
        status.progress = progress->get<double>();
    }
    status.outputFileId = strictText(reply, "outputFileId");
    status.message = strictText(reply, "message");
    strictText(reply, "downloadUrl");
    return status;
}

VideoComposeService::VideoComposeService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<QString> VideoComposeService::submitRenderJob(QString recipeFileId) const
{
    const Json body { { "recipeFileId", json::toStd(recipeFileId) } };
    const HttpResponse response
        = co_await _client->post(QStringLiteral("/render/jobs"), body, RequestOptions::quiet());
    const std::optional<QString> jobId
        = response.hasObjectBody() ? nonEmptyText(response.body(), "jobId") : std::nullopt;
    if (!jobId)
        throw VideoComposeError(QStringLiteral("The build service did not return a job id."));
    co_return *jobId;
}

QCoro::Task<RenderJobStatus> VideoComposeService::getRenderJobStatus(QString jobId) const
{
    const HttpResponse response = co_await _client->get(
        QStringLiteral("/render/jobs/") + url_utils::pathSegment(jobId), RequestOptions::quiet());
    if (!response.isJson() || response.body().is_null()
        || (response.body().is_object() && response.body().empty()))
        throw VideoComposeError(QStringLiteral("I didn't get a status back for that build."));
    co_return RenderJobStatus::fromJson(response.body());
}

QCoro::Task<QString> VideoComposeService::waitForRenderJob(QString jobId, std::function<bool()> cancelled,
    std::function<void(QString label, std::optional<double> progress)> onPhase) const
{
    QElapsedTimer clock;
    clock.start();
    const std::chrono::milliseconds interval = _interval;
    const std::chrono::milliseconds deadline = _deadline;
    RenderJobStatus status;
    while (true) {
        if (cancelled && cancelled())
            throw VideoComposeError(QStringLiteral("Cancelled."));
        if (clock.elapsed() > deadline.count())
            throw VideoComposeError(QStringLiteral(
                "This is taking longer than expected. The build is still running. Check back in a bit."));
        status = co_await getRenderJobStatus(jobId);
        if (onPhase)
            onPhase(labelFor(status.status), status.progress);
        if (status.status == QStringLiteral("SUCCEEDED") || status.status == QStringLiteral("FAILED"))
            break;
        co_await QCoro::sleepFor(interval);
    }
    if (status.status == QStringLiteral("FAILED"))
        throw VideoComposeError(status.message && !status.message->isEmpty()
                ? *status.message
                : QStringLiteral("Couldn't build the video."));
    if (!status.outputFileId || status.outputFileId->isEmpty())
        throw VideoComposeError(QStringLiteral("The build finished but didn't return a video."));
    co_return *status.outputFileId;
}

QList<QPair<QString, QString>> VideoComposeService::compositionAssetKinds(const Json& recipe)
{
    QList<QPair<QString, QString>> kinds;
    auto enter = [&kinds](const QString& id, const QString& kind, bool replace) {
        for (QPair<QString, QString>& entry : kinds) {
            if (entry.first == id) {
                if (replace)
                    entry.second = kind;
                return;
            }
        }
        kinds.append({ id, kind });
    };
    const Json* tracks = member(recipe, "tracks");
    if (tracks && tracks->is_array()) {
        for (const Json& track : *tracks) {
            const Json* clips = track.is_object() ? member(track, "clips") : nullptr;
            if (!clips || !clips->is_array())
                continue;
            for (const Json& clip : *clips) {
                if (!clip.is_object())
                    continue;
                if (const std::optional<QString> id = nonEmptyText(clip, "assetId"))
                    enter(*id, nonEmptyText(clip, "assetKind").value_or(QStringLiteral("video")), true);
            }
        }
    }
    const Json* captions = member(recipe, "captions");
    if (captions && captions->is_object()) {
        if (const std::optional<QString> id = nonEmptyText(*captions, "assetId"))
            enter(*id, QStringLiteral("text"), false);
    }
    return kinds;
}

QString VideoComposeService::guessMime(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    static const QList<QPair<QString, QString>> table { { "mp4", "video/mp4" }, { "mov", "video/quicktime" },
        { "webm", "video/webm" }, { "mkv", "video/x-matroska" }, { "mp3", "audio/mpeg" },
        { "wav", "audio/wav" }, { "m4a", "audio/mp4" }, { "aac", "audio/mp4" }, { "png", "image/png" },
        { "jpg", "image/jpeg" }, { "jpeg", "image/jpeg" }, { "webp", "image/webp" } };
    for (const auto& [known, mime] : table) {
        if (extension == known)
            return mime;
    }
    return QStringLiteral("application/octet-stream");
}

bool VideoComposeService::hasTimelineGap(const QList<Json>& clips)
{
    auto startOf = [](const Json& clip) { return qint64(std::trunc(numberOr(clip, "start", 0.0))); };
    QList<Json> ordered = clips;
    std::stable_sort(ordered.begin(), ordered.end(),
        [&startOf](const Json& a, const Json& b) { return startOf(a) < startOf(b); });
    for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
        const Json& clip = ordered[i];
        double covered = std::max(0.0, numberOr(clip, "sourceOut", 0.0) - numberOr(clip, "sourceIn", 0.0));
        if (const double speed = numberOr(clip, "speed", 1.0); speed > 0)
            covered = double(std::llround(covered / speed));
        if (double(startOf(ordered[i + 1]) - startOf(clip)) - covered > 50.0)
            return true;
    }
    return false;
}

bool VideoComposeService::isEditableOnMobile(const Json& recipe)
{
    const Json* tracks = member(recipe, "tracks");
    if (!tracks || !tracks->is_array())
        return false;
    int videoTracks = 0;
    QList<Json> clips;
    for (const Json& track : *tracks) {
        if (!track.is_object())
            continue;
        const std::optional<QString> kind = nonEmptyText(track, "kind");
        if (kind == QStringLiteral("text"))
            return false;
        if (kind != QStringLiteral("video"))
            continue;
        ++videoTracks;
        if (const Json* list = member(track, "clips"); list && list->is_array()) {
            clips.clear();
            for (const Json& clip : *list) {
                if (clip.is_object())
                    clips << clip;
            }
        }
    }
    if (videoTracks != 1)
        return false;
    if (const Json* transitions = member(recipe, "transitions");
        transitions && transitions->is_array() && !transitions->empty())
        return false;
    if (member(recipe, "captions"))
        return false;
    return clips.isEmpty() || !hasTimelineGap(clips);
}

QString VideoComposeService::labelFor(const QString& status)
{
    if (status == QStringLiteral("QUEUED"))
        return QStringLiteral("Queued");
    if (status == QStringLiteral("RUNNING"))
        return QStringLiteral("Building");
    if (status == QStringLiteral("SUCCEEDED"))
        return QStringLiteral("Finishing");
    if (status == QStringLiteral("FAILED"))
        return QStringLiteral("Failed");
    return status;
}

QString VideoComposeService::friendlyMessage(
    std::exception_ptr error, const std::optional<QString>& whatFailed)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const VideoComposeError& compose) {
        return compose.message();
    } catch (...) { }
    return friendlyErrorMessage(error, whatFailed);
}
