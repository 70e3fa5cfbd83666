#include "update/update_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "config/brand_config.h"
#include "config/build_config.h"
#include "config/env_config.h"
#include "logging/file_logger.h"
#include "net/reply_finished.h"
#include "platform/platform_folders.h"
#include "platform/window_manager.h"
#include "system/app_version.h"
#include "system/windows_hard_exit.h"

#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {
const QString kTag = QStringLiteral("[UpdateService] ");

const QString kDownloadFailed = QStringLiteral("Download failed. Please try again.");
const QString kVerificationFailed = QStringLiteral("File verification failed. Please try again.");
const QString kApplyFailed
    = QStringLiteral("Something went wrong while applying the update. Please try again.");
const QString kStartFailed = QStringLiteral("Couldn't start the installer. Please try again.");

// These two name the running brand's product, so they are built when shown.
QString exitFailedText()
{
    return QStringLiteral("Couldn't exit the app to finish the update. Quit ") + BrandConfig::appName()
        + QStringLiteral(" fully, then run the update again.");
}

QString appRunningText()
{
    return BrandConfig::appName()
        + QStringLiteral(" was still running, so the update could not be installed. "
                         "Close it completely — or restart your PC — and try again.");
}

QString downloadHost()
{
    return QStringLiteral("downloads.") + QStringLiteral(VESK_SERVICE_DOMAIN);
}

QString orNullText(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("null");
}

void deleteQuietly(const QString& path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

QString sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace

UpdateService::UpdateService(QObject* parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
{ }

UpdateService::~UpdateService() = default;

UpdateService& UpdateService::instance()
{
    static UpdateService* service = new UpdateService;
    return *service;
}

void UpdateService::setProgress(const UpdateProgress& progress)
{
    _progress = progress;
    Q_EMIT progressChanged();
}

void UpdateService::setAvailableUpdate(const UpdateInfo& info)
{
    _availableUpdate = info;
    Q_EMIT availableUpdateChanged();
}

QString UpdateService::platformKey()
{
    const QString arch = QSysInfo::buildCpuArchitecture();
    const QString suffix = arch == QLatin1String("arm64") ? QStringLiteral("arm64") : QStringLiteral("x64");
#if defined(Q_OS_WIN)
    return QStringLiteral("windows-") + suffix;
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos-") + suffix;
#else
    return QStringLiteral("linux-") + suffix;
#endif
}

QString UpdateService::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

QString UpdateService::downloadsBaseUrl()
{
    if (EnvConfig::isLocal())
        return EnvConfig::apiBaseUrl();
    return QStringLiteral("https://") + downloadHost();
}

QString UpdateService::defaultManifestUrl()
{
    return downloadsBaseUrl() + QStringLiteral("/nuvoro/latest.json");
}

QString UpdateService::downloadPageAddress()
{
    return downloadHost() + QStringLiteral("/download");
}

bool UpdateService::isAllowedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString UpdateService::manifestUrl()
{
    if (_manifestUrl)
        return *_manifestUrl;
    const QString fromEnvironment = qEnvironmentVariable("NUVORO_UPDATE_MANIFEST_URL");
    if (!fromEnvironment.isEmpty()) {
        if (isAllowedAddress(QUrl(fromEnvironment))) {
            _manifestUrl = fromEnvironment;
            return *_manifestUrl;
        }
        debugPrint(kTag
            + QStringLiteral("NUVORO_UPDATE_MANIFEST_URL ignored: only https (or http to a loopback "
                             "address) is accepted"));
    }
    _manifestUrl = defaultManifestUrl();
    return *_manifestUrl;
}

QString UpdateService::installerFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("NuvoroVeskSetup.exe");
#else
    return QStringLiteral("nuvoro-vesk-setup");
#endif
}

QString UpdateService::installerPath()
{
    return QDir(PlatformFolders::temporary()).filePath(installerFileName());
}

QCoro::Task<> UpdateService::checkForUpdate()
{
    QPointer<UpdateService> self(this);
    surfaceLastUpdateFailureIfAny();
    // The window is activated and deactivated many times a minute at times;
    // one fetch per interval is enough (the periodic check runs besides).
    const qint64 now = _clock ? _clock()
                              : qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
    const qint64 interval = std::chrono::milliseconds(foregroundCheckInterval).count();
    if (!_lastForegroundCheckMs || now - *_lastForegroundCheckMs >= interval) {
        _lastForegroundCheckMs = now;
        auto check = checkManifest();
        co_await std::move(check);
        if (!self)
            co_return;
    }
    if (!_periodicCheckTimer) {
        _periodicCheckTimer = new QTimer(this);
        _periodicCheckTimer->setInterval(periodicCheckInterval);
        connect(_periodicCheckTimer, &QTimer::timeout, this, [this] { runDetached(checkManifest()); });
        _periodicCheckTimer->start();
    }
    if (qEnvironmentVariable("NUVORO_TEST_AUTO_UPDATE") == QLatin1String("1") && !_testDriverArmed) {
        _testDriverArmed = true;
        runDetached(runTestDriver());
    }
}

QCoro::Task<UpdateCheckOutcome> UpdateService::checkForUpdateUserInitiated()
{
    QPointer<UpdateService> self(this);
    auto check = checkManifest();
    const bool ok = co_await std::move(check);
    if (!self || !ok)
        co_return UpdateCheckOutcome::error;
    co_return _availableUpdate ? UpdateCheckOutcome::available : UpdateCheckOutcome::upToDate;
}

QCoro::Task<bool> UpdateService::checkManifest()
{
    QPointer<UpdateService> self(this);
    try {
        const QUrl address(manifestUrl());
        if (!isAllowedAddress(address))
            throw std::runtime_error("manifest address must be https");
        QNetworkRequest request(address);
        request.setTransferTimeout(int(std::chrono::milliseconds(manifestTimeout).count()));
        request.setRawHeader("Accept", "application/json");
        std::unique_ptr<QNetworkReply> reply(_network->get(request));
        co_await replyFinished(reply.get());
        if (!self)
            co_return false;
        if (reply->error() != QNetworkReply::NoError)
            throw std::runtime_error(reply->errorString().toStdString());
        const QByteArray body = reply->readAll();
        if (body.isEmpty()) {
            debugPrint(kTag + QStringLiteral("manifest check failed: empty body"));
            co_return false;
        }
        const std::optional<Json> parsed = json::parse(body);
        if (!parsed || !parsed->is_object())
            throw std::runtime_error("the manifest is not a JSON object");
        const UpdateManifest manifest = UpdateManifest::fromJson(*parsed, platformKey());

        const QString installed = AppVersion::version();
        if (installed.isEmpty() || manifest.version.isEmpty())
            co_return false;
        const QString compareTo = manifest.platformVersion.value_or(manifest.version);
        if (!manifest.minSupported.isEmpty() && semverCompare(installed, manifest.minSupported) < 0) {
            if (!_updateRequired) {
                _updateRequired = true;
                Q_EMIT updateRequiredChanged();
            }
            setAvailableUpdate(UpdateInfo { manifest.version, true, manifest.notes, manifest.descriptor });
            co_return true;
        }
        if (semverCompare(installed, compareTo) < 0)
            setAvailableUpdate(UpdateInfo { compareTo, false, manifest.notes, manifest.descriptor });
        co_return true;
    } catch (const std::exception& e) {
        debugPrint(kTag + QStringLiteral("manifest check failed: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

void UpdateService::surfaceLastUpdateFailureIfAny()
{
    try {
        const QString temporary = PlatformFolders::temporary();
        if (temporary.isEmpty())
            return;
        const QString path = temporary + QLatin1Char('/') + QLatin1String(failureMarkerName);
        QFile marker(path);
        if (!marker.exists())
            return;
        QString reason;
        if (marker.open(QIODevice::ReadOnly)) {
            const std::optional<Json> parsed = json::parse(marker.readAll());
            marker.close();
            if (parsed && parsed->is_object() && parsed->contains("reason")
                && (*parsed)["reason"].is_string())
                reason = json::toQString((*parsed)["reason"].get<std::string>());
        }
        if (!QFile::remove(path))
            return;
        if (reason == QLatin1String("app_running"))
            setProgress(UpdateProgress::failed(appRunningText()));
        else
            setProgress(UpdateProgress::failed(
                QStringLiteral(
                    "Couldn't finish installing the update automatically. Download the latest build from ")
                + downloadPageAddress() + QLatin1Char('.')));
    } catch (...) { }
}

QCoro::Task<> UpdateService::triggerDesktopUpdate()
{
    auto run = startDownloadAndPrepare();
    co_await std::move(run);
}

QCoro::Task<> UpdateService::startDownloadAndPrepare()
{
    if (!_availableUpdate || _progress.phase == UpdatePhase::downloading)
        co_return;
    if (!_availableUpdate->descriptor) {
        debugPrint(kTag
            + QStringLiteral(
                "No platform descriptor in manifest — skipping self-download. Ensure latest.json "
                "includes a \"platforms\" map for macOS/Windows."));
        co_return;
    }
    const PlatformDownloadDescriptor descriptor = *_availableUpdate->descriptor;
    QPointer<UpdateService> self(this);
    setProgress(UpdateProgress::downloading(0));
    QString target;
    try {
        // The installer's name is this client's own, never taken from the address.
        target = installerPath();
        auto downloading = download(descriptor, target);
        const QString digest = co_await std::move(downloading);
        if (!self)
            co_return;
        if (digest != descriptor.sha256.toLower()) {
            deleteQuietly(target);
            setProgress(UpdateProgress::failed(kVerificationFailed));
            debugPrint(kTag + QStringLiteral("sha256 mismatch: got ") + digest + QStringLiteral(", expected ")
                + descriptor.sha256);
            co_return;
        }
        debugPrint(kTag + QStringLiteral("Download verified: ") + target);
        _preparedInstallerPath = target;
        debugPrint(kTag + QStringLiteral("_applyUpdate: artifact ready at ") + target
            + QStringLiteral(" (platform=") + platformName() + QLatin1Char(')'));
        setProgress(UpdateProgress { UpdatePhase::readyToInstall, std::nullopt, std::nullopt });
    } catch (const std::exception& e) {
        deleteQuietly(target);
        if (!self)
            co_return;
        setProgress(UpdateProgress::failed(kDownloadFailed));
        debugPrint(kTag + QStringLiteral("startDownloadAndPrepare failed: ") + QString::fromUtf8(e.what()));
    }
}

// Streams the installer into a save file beside `target`, hashing it as it
// arrives, and commits it to `target` only when the whole body arrived and
// its digest is the descriptor's. Gives the lower-case hexadecimal SHA-256 of
// what arrived; every outcome leaves either the verified file or nothing.
QCoro::Task<QString> UpdateService::download(PlatformDownloadDescriptor descriptor, QString target)
{
    const QUrl address(descriptor.url);
    if (!isAllowedAddress(address))
        throw std::runtime_error("the installer address must be https");

    auto file = std::make_shared<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly))
        throw std::runtime_error(
            "cannot write " + target.toStdString() + ": " + file->errorString().toStdString());
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto writeFailure = std::make_shared<QString>();

    QNetworkRequest request(address);
    request.setTransferTimeout(int(std::chrono::milliseconds(downloadReceiveTimeout).count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(_network->get(request));
    QNetworkReply* raw = reply.get();
    QPointer<UpdateService> self(this);

    // No answer at all within the connect time-out ends the download.
    auto connectTimer = new QTimer(raw);
    connectTimer->setSingleShot(true);
    connectTimer->start(downloadConnectTimeout);
    connect(connectTimer, &QTimer::timeout, raw, [raw] { raw->abort(); });
    connect(raw, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);

    connect(raw, &QNetworkReply::readyRead, raw, [raw, file, hash, writeFailure] {
        const QByteArray chunk = raw->readAll();
        if (!writeFailure->isEmpty())
            return;
        hash->addData(chunk);
        if (file->write(chunk) != chunk.size()) {
            *writeFailure = file->errorString();
            raw->abort();
        }
    });
    connect(raw, &QNetworkReply::downloadProgress, this, [this, self](qint64 received, qint64 total) {
        if (!self || total <= 0 || _progress.phase != UpdatePhase::downloading)
            return;
        setProgress(UpdateProgress::downloading(std::clamp(double(received) / double(total), 0.0, 1.0)));
    });

    co_await replyFinished(raw);
    if (const QByteArray rest = raw->readAll(); !rest.isEmpty() && writeFailure->isEmpty()) {
        hash->addData(rest);
        if (file->write(rest) != rest.size())
            *writeFailure = file->errorString();
    }
    if (!writeFailure->isEmpty()) {
        file->cancelWriting();
        throw std::runtime_error("cannot write the installer: " + writeFailure->toStdString());
    }
    if (raw->error() != QNetworkReply::NoError) {
        file->cancelWriting();
        throw std::runtime_error(raw->errorString().toStdString());
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        file->cancelWriting();
        throw std::runtime_error("unexpected status " + std::to_string(status));
    }
    const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != file->size()) {
        file->cancelWriting();
        throw std::runtime_error("the download ended early");
    }
    const QString digest = QString::fromLatin1(hash->result().toHex());
    if (digest != descriptor.sha256.toLower()) {
        file->cancelWriting();
        co_return digest;
    }
    if (!file->commit())
        throw std::runtime_error("cannot write the installer: " + file->errorString().toStdString());
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    co_return digest;
}

QCoro::Task<> UpdateService::restartToUpdate()
{
    if (!_preparedInstallerPath) {
        debugPrint(kTag + QStringLiteral("restartToUpdate: no prepared installer — no-op."));
        co_return;
    }
    if (_progress.phase != UpdatePhase::readyToInstall) {
        debugPrint(kTag + QStringLiteral("restartToUpdate: phase is ") + toString(_progress.phase)
            + QStringLiteral(", expected readyToInstall — no-op."));
        co_return;
    }
    const QString path = *_preparedInstallerPath;
    QPointer<UpdateService> self(this);
    setProgress(UpdateProgress { UpdatePhase::installing, std::nullopt, std::nullopt });
    debugPrint(kTag + QStringLiteral("restartToUpdate: starting apply on ") + platformName()
        + QStringLiteral(", artifact=") + path);
    try {
        auto apply = applyPlatform(path);
        co_await std::move(apply);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        debugPrint(
            kTag + QStringLiteral("restartToUpdate: unexpected error: ") + QString::fromUtf8(e.what()));
        setProgress(UpdateProgress::failed(kApplyFailed));
    }
}

QCoro::Task<> UpdateService::applyPlatform(QString path)
{
    QPointer<UpdateService> self(this);
    // The file must still be the one that was verified.
    const std::optional<UpdateInfo> info = _availableUpdate;
    if (!info || !info->descriptor || sha256Of(path) != info->descriptor->sha256.toLower()) {
        deleteQuietly(path);
        _preparedInstallerPath.reset();
        debugPrint(
            kTag + QStringLiteral("_applyWindows: installer changed since it was verified — not started."));
        setProgress(UpdateProgress::failed(kVerificationFailed));
        co_return;
    }

    debugPrint(kTag + QStringLiteral("_applyWindows: launching ") + path + QStringLiteral(" /S"));
    QString error;
    const QStringList arguments { QStringLiteral("/S") };
    const bool started = _launcher ? _launcher(path, arguments, &error) : [&] {
        QProcess process;
        process.setProgram(path);
        process.setArguments(arguments);
        const bool ok = process.startDetached();
        if (!ok)
            error = process.errorString();
        return ok;
    }();
    if (!started) {
        debugPrint(kTag + QStringLiteral("_applyWindows: Process.start failed: ") + error);
        setProgress(UpdateProgress::failed(kStartFailed));
        co_return;
    }
    debugPrint(kTag + QStringLiteral("_applyWindows: installer launched, exiting."));
    QString exitFailure = QStringLiteral("the process is still running");
    try {
        if (_hardExit)
            _hardExit();
        else
            WindowsHardExit::terminate();
    } catch (const std::exception& e) {
        exitFailure = QString::fromUtf8(e.what());
    }
    {
        const QString line = kTag + QStringLiteral("_applyWindows: hard exit failed: ") + exitFailure;
        auto logging = FileLogger::log(line);
        co_await std::move(logging);
        debugPrint(line);
    }
    if (!self)
        co_return;
    try {
        WindowManager::instance().close();
    } catch (const std::exception& e) {
        debugPrint(kTag + QStringLiteral("_applyWindows: close() threw: ") + QString::fromUtf8(e.what()));
    }
    auto wait = QCoro::sleepFor(_exitGrace);
    co_await std::move(wait);
    if (!self)
        co_return;
    debugPrint(kTag
        + QStringLiteral(
            "_applyWindows: still alive 45s after exit attempts — installer has aborted by now."));
    setProgress(UpdateProgress::failed(exitFailedText()));
}

QCoro::Task<> UpdateService::runTestDriver()
{
    QPointer<UpdateService> self(this);
    auto line = [](const QString& text) { return FileLogger::log(kTag + text); };
    {
        auto l = line(QStringLiteral("TEST driver armed (manifest=") + manifestUrl()
            + QStringLiteral(", installed=") + AppVersion::version() + QLatin1Char(')'));
        co_await std::move(l);
    }
    if (!self)
        co_return;
    if (!_availableUpdate) {
        auto l = line(QStringLiteral("TEST driver: no update available — done."));
        co_await std::move(l);
        co_return;
    }
    {
        auto l = line(QStringLiteral("TEST driver: update ") + _availableUpdate->version
            + QStringLiteral(" available — downloading."));
        co_await std::move(l);
    }
    auto prepare = startDownloadAndPrepare();
    co_await std::move(prepare);
    if (!self)
        co_return;
    if (_progress.phase == UpdatePhase::readyToInstall) {
        {
            auto l = line(
                QStringLiteral("TEST driver: readyToInstall — calling restartToUpdate() now. If this is the "
                               "last line, the hard exit worked."));
            co_await std::move(l);
        }
        auto restart = restartToUpdate();
        co_await std::move(restart);
        if (!self)
            co_return;
        auto l = line(QStringLiteral("TEST driver: restartToUpdate() RETURNED — apply failed (error=")
            + orNullText(_progress.error) + QStringLiteral(")."));
        co_await std::move(l);
        co_return;
    }
    auto l = line(QStringLiteral("TEST driver: download did not reach readyToInstall (phase=")
        + toString(_progress.phase) + QStringLiteral(", error=") + orNullText(_progress.error)
        + QStringLiteral(") — done."));
    co_await std::move(l);
}

void UpdateService::resetForTesting()
{
    _availableUpdate.reset();
    _updateRequired = false;
    _progress = {};
    _preparedInstallerPath.reset();
    _testDriverArmed = false;
    delete _periodicCheckTimer;
    _periodicCheckTimer = nullptr;
    _manifestUrl.reset();
    _launcher = {};
    _hardExit = {};
    _exitGrace = exitGrace;
    _clock = {};
    _lastForegroundCheckMs.reset();
}
