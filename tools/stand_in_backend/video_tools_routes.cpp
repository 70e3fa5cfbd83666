// The video tools of a local build and the server's render jobs (general API
// host). The tools manifest names two small scripts that only answer
// "-version", so the setup dialog can be tried without the real tools;
// STAND_IN_VIDEO_TOOLS_BAD_HASH=1 gives one of them a wrong digest. A render
// job is queued, then runs, then succeeds, one step per reading; a recipe
// file id that contains "fail" ends in failure.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QCryptographicHash>
#include <QHash>

#include <memory>

namespace {

using Host = StandInBackend::Host;

QByteArray toolScript(const char* tool)
{
    return QByteArray("#!/bin/sh\n# Stand-in ") + tool
        + " of a local build: it only answers -version.\n"
          "if [ \"$1\" = \"-version\" ]; then echo \"stand-in "
        + tool + "\"; exit 0; fi\nexit 1\n";
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct RenderJob {
    QString recipeFileId;
    int readings = 0;
};

struct RenderState {
    QHash<QString, RenderJob> jobs;
    int nextId = 1;
};

} // namespace

void registerVideoToolsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(Host::api);

    api.on("GET", QStringLiteral("/video-tools/:platform/latest.json"),
        [&backend](const StandInRequest& request) {
            if (request.params.value(QStringLiteral("platform")) != QStringLiteral("linux-x64"))
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No tools for that platform."));
            // The files come from the host the manifest was asked of, as the
            // client accepts no other.
            const QByteArray asked = request.header("host");
            const QString origin = asked.isEmpty() ? backend.baseUrl(Host::api).toString()
                                                   : QStringLiteral("http://") + QString::fromLatin1(asked);
            const QString base = origin + QStringLiteral("/video-tools/files/");
            const bool badHash = qEnvironmentVariable("STAND_IN_VIDEO_TOOLS_BAD_HASH") == QStringLiteral("1");
            Json files = Json::array();
            for (const char* tool : { "ffmpeg", "ffprobe" }) {
                const QByteArray bytes = toolScript(tool);
                const bool wrong = badHash && QByteArray(tool) == "ffprobe";
                files.push_back(Json { { "name", tool }, { "url", json::toStd(base + QLatin1String(tool)) },
                    { "sha256", json::toStd(wrong ? sha256("not the file") : sha256(bytes)) },
                    { "sizeBytes", bytes.size() } });
            }
            return StandInReply::json(200,
                Json { { "build", "stand-in-1" }, { "ffmpegVersion", "stand-in" }, { "license", "stand-in" },
                    { "files", files } });
        });
    api.on("GET", QStringLiteral("/video-tools/files/:tool"), [](const StandInRequest& request) {
        const QString tool = request.params.value(QStringLiteral("tool"));
        if (tool != QStringLiteral("ffmpeg") && tool != QStringLiteral("ffprobe"))
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such file."));
        StandInReply reply;
        reply.contentType = "application/octet-stream";
        reply.body = toolScript(tool == QStringLiteral("ffmpeg") ? "ffmpeg" : "ffprobe");
        return reply;
    });

    auto state = std::make_shared<RenderState>();
    api.on("POST", QStringLiteral("/render/jobs"), [&backend, state](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString recipe = json::toQString(request.json().value("recipeFileId", std::string()));
        if (recipe.isEmpty())
            return StandInReply::error(
                400, QStringLiteral("bad_request"), QStringLiteral("recipeFileId is required."));
        const QString id = QStringLiteral("render-") + QString::number(state->nextId++);
        state->jobs.insert(id, RenderJob { recipe, 0 });
        return StandInReply::json(200, Json { { "jobId", json::toStd(id) } });
    });
    api.on("GET", QStringLiteral("/render/jobs/:id"), [&backend, state](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString id = request.params.value(QStringLiteral("id"));
        if (!state->jobs.contains(id))
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("No such render job."));
        RenderJob& job = state->jobs[id];
        const int reading = job.readings++;
        if (reading == 0)
            return StandInReply::json(200, Json { { "status", "QUEUED" }, { "progress", 0 } });
        if (reading < 3)
            return StandInReply::json(200, Json { { "status", "RUNNING" }, { "progress", reading / 3.0 } });
        if (job.recipeFileId.contains(QStringLiteral("fail"), Qt::CaseInsensitive))
            return StandInReply::json(200,
                Json { { "status", "FAILED" }, { "message", "The stand-in render was asked to fail." } });
        return StandInReply::json(200,
            Json { { "status", "SUCCEEDED" }, { "progress", 1 },
                { "outputFileId", json::toStd(QStringLiteral("upload-") + id) } });
    });
}
