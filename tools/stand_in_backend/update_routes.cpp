// The self-update of a local build: the update manifest and a small
// installer to download (general API host). The manifest offers the build's
// own version with its patch number raised, so a local build always finds
// an update; the installer only says that it ran.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include "config/build_config.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

const QString kInstallerPath = QStringLiteral("/nuvoro/downloads/nuvoro-vesk-setup");

// A script that a desktop build can start with "/S"; it changes nothing.
QByteArray installerBytes()
{
    return QByteArrayLiteral("#!/bin/sh\n"
                             "# Stand-in installer of a local build: it installs nothing.\n"
                             "echo \"[stand-in installer] started with: $*\" >&2\n"
                             "exit 0\n");
}

// "1.0.0" -> "1.0.1"; missing pieces count as 0.
QString nextPatchVersion(const QString& version)
{
    QStringList pieces
        = version.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    while (pieces.size() < 3)
        pieces << QStringLiteral("0");
    pieces[2] = QString::number(pieces.at(2).toInt() + 1);
    return pieces.mid(0, 3).join(QLatin1Char('.'));
}

} // namespace

void registerUpdateRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);

    api.on("GET", QStringLiteral("/nuvoro/latest.json"), [&backend](const StandInRequest&) {
        const QByteArray installer = installerBytes();
        const Json download {
            { "url", json::toStd(backend.baseUrl(StandInBackend::Host::api).toString() + kInstallerPath) },
            { "sha256",
                json::toStd(QString::fromLatin1(
                    QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex())) },
            { "size", installer.size() }
        };
        const QString version = nextPatchVersion(QStringLiteral(VESK_APP_VERSION));
        Json platforms = Json::object();
        for (const char* key : { "windows-x64", "linux-x64", "linux-arm64", "macos-x64", "macos-arm64" })
            platforms[key] = Json { { "version", json::toStd(version) }, { "update", download } };
        return StandInReply::json(200,
            Json { { "version", json::toStd(version) }, { "minSupported", "" },
                { "notes", "Stand-in update of a local build." }, { "platforms", platforms } });
    });

    api.on("GET", kInstallerPath, [](const StandInRequest&) {
        StandInReply reply;
        reply.contentType = "application/octet-stream";
        reply.body = installerBytes();
        return reply;
    });
}
