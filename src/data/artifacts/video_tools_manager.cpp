#include "data/artifacts/video_tools_manager.h"

#include "base/debug_print.h"
#include "data/artifacts/ffmpeg_service.h"
#include "net/reply_finished.h"
#include "update/update_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace {

const QString kUnreachable
    = QStringLiteral("Couldn't reach the download. Please check your connection and try again.");
const QString kMismatch = QStringLiteral("The download didn't check out. Please try again.");
const QString kDownloadFailed = QStringLiteral("Download failed. Please try again.");

constexpr std::chrono::seconds kManifestTimeout { 8 };
constexpr std::chrono::seconds kConnectTimeout { 30 };
constexpr std::chrono::seconds kReceiveTimeout { 300 };

// A transfer of the HTTP client failed (connection, time-out, status).
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

bool isTextOrAbsent(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return !value || value->is_null() || value->is_string();
}

bool removeFolder(const QString& path)
{
    QDir dir(path);
    return !dir.exists() || dir.removeRecursively();
}

// Whether `path` (cleaned) lies inside `root`.
bool isInside(const QString& root, const QString& path)
{
    const QString cleanRoot = QDir::cleanPath(root) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(cleanRoot);
}

struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Streams `url` into `target`, hashing what arrives. Gives the lower-case
// hexadecimal SHA-256 of the saved file.
QCoro::Task<QString> downloadTo(QNetworkAccessManager* network, QUrl url, QString target,
    std::shared_ptr<VideoToolsCancelToken> token, std::function<void(qint64)> onReceived)
{
    if (token && token->isCancelled())
        throw VideoToolsCancelledException();
    auto file = std::make_shared<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly))
        throw std::runtime_error(
            "cannot write " + target.toStdString() + ": " + file->errorString().toStdString());
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto writeFailure = std::make_shared<QString>();

    QNetworkRequest request(url);
    request.setTransferTimeout(int(std::chrono::milliseconds(kReceiveTimeout).count()));
    // A redirect could leave the downloads host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Freed from the event loop: an abort finishes the reply (and resumes
    // this coroutine) from inside the reply's own code.
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(network->get(request));
    QNetworkReply* raw = reply.get();

    auto connectTimer = new QTimer(raw);
    connectTimer->setSingleShot(true);
    connectTimer->start(kConnectTimeout);
    QObject::connect(connectTimer, &QTimer::timeout, raw, &QNetworkReply::abort, Qt::QueuedConnection);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    if (token)
        QObject::connect(
            token.get(), &VideoToolsCancelToken::cancelled, raw, &QNetworkReply::abort, Qt::QueuedConnection);

    auto writeChunk = [file, hash, writeFailure](const QByteArray& chunk) {
        if (!writeFailure->isEmpty() || chunk.isEmpty())
            return;
        hash->addData(chunk);
        if (file->write(chunk) != chunk.size())
            *writeFailure = file->errorString();
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, writeChunk, writeFailure] {
        writeChunk(raw->readAll());
        if (!writeFailure->isEmpty())
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    if (onReceived) {
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
            [onReceived](qint64 received, qint64) { onReceived(received); });
    }

    co_await replyFinished(raw);
    if (raw->isOpen())
        writeChunk(raw->readAll());
    if (token && token->isCancelled()) {
        file->cancelWriting();
        throw VideoToolsCancelledException();
    }
    if (!writeFailure->isEmpty()) {
        file->cancelWriting();
        throw std::runtime_error("cannot write " + target.toStdString() + ": " + writeFailure->toStdString());
    }
    if (raw->error() != QNetworkReply::NoError) {
        file->cancelWriting();
        throw TransferError(raw->errorString().toStdString());
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        file->cancelWriting();
        throw TransferError("unexpected status " + std::to_string(status));
    }
    if (!file->commit())
        throw std::runtime_error(
            "cannot write " + target.toStdString() + ": " + file->errorString().toStdString());
    co_return QString::fromLatin1(hash->result().toHex());
}

} // namespace

void VideoToolsCancelToken::cancel()
{
    if (_cancelled)
        return;
    _cancelled = true;
    Q_EMIT cancelled();
}

std::optional<VideoToolsManifest> VideoToolsManifest::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    for (const char* key : { "build", "notice", "ffmpegVersion", "license" }) {
        if (!isTextOrAbsent(json, key))
            return std::nullopt;
    }
    const std::optional<QString> build = json::lenientString(json, "build");
    const Json* files = json::find(json, "files");
    if (!build || build->isEmpty() || !files || !files->is_array())
        return std::nullopt;
    VideoToolsManifest manifest;
    manifest.build = *build;
    for (const Json& entry : *files) {
        if (!entry.is_object())
            continue;
        for (const char* key : { "name", "url", "sha256" }) {
            if (!isTextOrAbsent(entry, key))
                return std::nullopt;
        }
        VideoToolsFile file;
        file.name = json::lenientString(entry, "name").value_or(QString());
        file.url = json::lenientString(entry, "url").value_or(QString());
        file.sha256 = json::lenientString(entry, "sha256").value_or(QString());
        if (const Json* size = json::find(entry, "sizeBytes"); size && size->is_number_integer())
            file.sizeBytes = size->get<qint64>();
        if (file.name.isEmpty() || file.url.isEmpty() || file.sha256.isEmpty())
            continue;
        manifest.files << file;
    }
    if (manifest.files.isEmpty())
        return std::nullopt;
    if (const std::optional<QString> notice = json::lenientString(json, "notice");
        notice && !notice->isEmpty())
        manifest.notice = notice;
    return manifest;
}

qint64 VideoToolsManifest::totalBytes() const
{
    qint64 total = 0;
    for (const VideoToolsFile& file : files)
        total += std::max<qint64>(file.sizeBytes, 0);
    return total;
}

VideoToolsManager& VideoToolsManager::instance()
{
    static VideoToolsManager manager(VideoToolsFolder::shared());
    return manager;
}

VideoToolsManager::VideoToolsManager(QObject* parent)
    : QObject(parent)
    , _ownFolder(std::make_unique<VideoToolsFolder>())
    , _folder(*_ownFolder)
{ }

VideoToolsManager::VideoToolsManager(VideoToolsFolder& folder)
    : _folder(folder)
{ }

VideoToolsManager::~VideoToolsManager() = default;

bool VideoToolsManager::isSafeName(const QString& name)
{
    // Anchored to the whole text: "$" alone also matches before a final line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]{1,64}")));
    return name != QStringLiteral(".") && name != QStringLiteral("..") && pattern.match(name).hasMatch();
}

QString VideoToolsManager::localFileName(const QString& name)
{
#ifdef Q_OS_WIN
    if (!name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return name + QStringLiteral(".exe");
#endif
    return name;
}

QString VideoToolsManager::toolsRoot() const
{
    return _folder.root();
}

QString VideoToolsManager::manifestUrl() const
{
    if (!_manifestOverride.isEmpty())
        return _manifestOverride;
    return UpdateService::downloadsBaseUrl() + QStringLiteral("/video-tools/") + UpdateService::platformKey()
        + QStringLiteral("/latest.json");
}

std::optional<QString> VideoToolsManager::installedToolsDir() const
{
    return _folder.installedToolsDir();
}

std::optional<QString> VideoToolsManager::installedBuild() const
{
    const std::optional<QString> dir = installedToolsDir();
    if (!dir)
        return std::nullopt;
    return QFileInfo(*dir).fileName();
}

QCoro::Task<std::optional<VideoToolsManifest>> VideoToolsManager::fetchManifest()
{
    try {
        const QUrl address(manifestUrl());
        if (!UpdateService::isAllowedAddress(address))
            throw std::runtime_error("the manifest address must be https");
        std::unique_ptr<QNetworkAccessManager, LaterDeleter> network(new QNetworkAccessManager);
        QNetworkRequest request(address);
        request.setTransferTimeout(int(std::chrono::milliseconds(kManifestTimeout).count()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setRawHeader("Accept", "application/json");
        std::unique_ptr<QNetworkReply, LaterDeleter> reply(network->get(request));
        co_await replyFinished(reply.get());
        if (reply->error() != QNetworkReply::NoError)
            throw std::runtime_error(reply->errorString().toStdString());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299)
            throw std::runtime_error("unexpected status " + std::to_string(status));
        const QByteArray body = reply->readAll();
        if (body.trimmed().isEmpty())
            co_return std::nullopt;
        const std::optional<Json> parsed = json::parse(body);
        if (!parsed)
            throw std::runtime_error("the manifest is not JSON");
        std::optional<VideoToolsManifest> manifest = VideoToolsManifest::fromJson(*parsed);
        if (!manifest)
            throw std::runtime_error("the manifest is not readable");
        if (!acceptsManifest(*manifest))
            throw std::runtime_error("the manifest names unsafe files or addresses");
        co_return manifest;
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[VideoTools] manifest fetch failed: ") + errorText(error));
    }
    co_return std::nullopt;
}

bool VideoToolsManager::acceptsManifest(const VideoToolsManifest& manifest) const
{
    const QString root = toolsRoot();
    if (!isSafeName(manifest.build) || !isInside(root, QDir(root).filePath(manifest.build)))
        return false;
    const QUrl home(manifestUrl());
    auto fromHome = [&home](const QString& text) {
        const QUrl url(text);
        return url.isValid() && UpdateService::isAllowedAddress(url)
            && url.scheme().compare(home.scheme(), Qt::CaseInsensitive) == 0
            && url.host().compare(home.host(), Qt::CaseInsensitive) == 0 && url.port(-1) == home.port(-1);
    };
    QStringList names;
    for (const VideoToolsFile& file : manifest.files) {
        const QString local = localFileName(file.name);
        if (!isSafeName(file.name) || !isSafeName(local) || !fromHome(file.url)
            || local == QString::fromLatin1(hashesFileName) || names.contains(local))
            return false;
        names << local;
    }
    return !manifest.notice || fromHome(*manifest.notice);
}

QCoro::Task<std::optional<qint64>> VideoToolsManager::downloadSizeBytes()
{
    const std::optional<VideoToolsManifest> manifest = co_await fetchManifest();
    if (!manifest || manifest->totalBytes() < 1)
        co_return std::nullopt;
    co_return manifest->totalBytes();
}

QCoro::Task<> VideoToolsManager::ensureTools(std::shared_ptr<VideoToolsCancelToken> cancelToken,
    std::function<void(double)> onProgress, std::function<void(qint64)> onTotalBytes)
{
    // One installation at a time: a later caller waits and then looks again.
    while (_install) {
        std::shared_ptr<SharedFlight<bool>> running = _install;
        co_await running->wait();
        if (cancelToken && cancelToken->isCancelled())
            throw VideoToolsCancelledException();
    }
    if (const std::optional<QString> installed = installedToolsDir()) {
        FfmpegService& tools = FfmpegService::instance();
        tools.resetCache();
        const std::optional<FfmpegBinaries> found = co_await tools.locate();
        if (found && isInside(*installed, found->ffmpegPath))
            co_return;
        debugPrint(QStringLiteral(
            "[VideoTools] installed tools present but unusable (unsigned or broken) — reinstalling"));
    }
    const std::optional<VideoToolsManifest> manifest = co_await fetchManifest();
    if (!manifest)
        throw VideoToolsException(kUnreachable);
    if (const qint64 total = manifest->totalBytes(); total > 0 && onTotalBytes)
        onTotalBytes(total);
    co_await install(*manifest, cancelToken, onProgress);
    FfmpegService::instance().resetCache();
}

QCoro::Task<> VideoToolsManager::checkForUpdate()
{
    try {
        if (_install)
            co_return;
        const std::optional<QString> installed = installedBuild();
        if (!installed)
            co_return;
        const std::optional<VideoToolsManifest> manifest = co_await fetchManifest();
        if (!manifest || manifest->build == *installed || _install)
            co_return;
        debugPrint(QStringLiteral("[VideoTools] update available: ") + *installed + QStringLiteral(" -> ")
            + manifest->build);
        co_await install(*manifest, nullptr, {});
        // The build the runner found is gone now.
        FfmpegService::instance().resetCache();
        debugPrint(QStringLiteral("[VideoTools] installed build ") + manifest->build
            + QStringLiteral(" — applies next time the editor opens."));
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[VideoTools] checkForUpdate failed: ") + errorText(error));
    }
}

QCoro::Task<> VideoToolsManager::install(VideoToolsManifest manifest,
    std::shared_ptr<VideoToolsCancelToken> cancelToken, std::function<void(double)> onProgress)
{
    auto flight = std::make_shared<SharedFlight<bool>>();
    _install = flight;
    const QString root = toolsRoot();
    const QString tempDir = QDir(root).filePath(QStringLiteral(".tmp-") + manifest.build + QLatin1Char('-')
        + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000));
    std::exception_ptr failure;
    try {
        if (!QDir().mkpath(root) || !QDir().mkpath(tempDir))
            throw std::runtime_error("cannot create " + tempDir.toStdString());
        co_await installSteps(manifest, tempDir, cancelToken, onProgress);
    } catch (const VideoToolsException&) {
        failure = std::current_exception();
    } catch (const VideoToolsCancelledException&) {
        failure = std::current_exception();
    } catch (const TransferError& error) {
        debugPrint(QStringLiteral("[VideoTools] download failed: ") + errorText(error));
        failure = std::make_exception_ptr(VideoToolsException(kDownloadFailed));
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[VideoTools] install failed: ") + errorText(error));
        failure = std::make_exception_ptr(VideoToolsException(kDownloadFailed));
    }
    if (failure)
        removeFolder(tempDir);
    if (_install == flight)
        _install.reset();
    flight->complete(!failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> VideoToolsManager::installSteps(VideoToolsManifest manifest, QString tempDir,
    std::shared_ptr<VideoToolsCancelToken> cancelToken, std::function<void(double)> onProgress)
{
    std::unique_ptr<QNetworkAccessManager, LaterDeleter> network(new QNetworkAccessManager);
    const qint64 total = manifest.totalBytes();
    auto received = std::make_shared<QList<qint64>>(manifest.files.size(), 0);
    Json hashes = Json::object();
    for (int i = 0; i < manifest.files.size(); ++i) {
        const VideoToolsFile& entry = manifest.files[i];
        const QString local = localFileName(entry.name);
        const QString target = QDir(tempDir).filePath(local);
        if (!isInside(tempDir, target))
            throw std::runtime_error("a file name leaves the tools folder");
        std::function<void(qint64)> onReceived = [received, i, total, onProgress](qint64 bytes) {
            (*received)[i] = bytes;
            if (!onProgress || total <= 0)
                return;
            qint64 sum = 0;
            for (const qint64 count : *received)
                sum += count;
            onProgress(std::clamp(double(sum) / double(total), 0.0, 1.0));
        };
        const QUrl url(entry.url);
        const QString digest = co_await downloadTo(network.get(), url, target, cancelToken, onReceived);
        if (digest != entry.sha256.toLower())
            throw VideoToolsException(kMismatch);
        if (!QFile::setPermissions(target,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser))
            throw std::runtime_error("cannot make " + target.toStdString() + " executable");
        hashes[json::toStd(local)] = json::toStd(digest);
    }
    if (manifest.notice) {
        try {
            const QUrl url(*manifest.notice);
            const QString target = QDir(tempDir).filePath(QStringLiteral("NOTICE.txt"));
            co_await downloadTo(network.get(), url, target, nullptr, {});
        } catch (const std::exception& error) {
            debugPrint(
                QStringLiteral("[VideoTools] NOTICE.txt download failed (non-fatal): ") + errorText(error));
        }
    }
    QSaveFile record(QDir(tempDir).filePath(QString::fromLatin1(hashesFileName)));
    if (!record.open(QIODevice::WriteOnly) || record.write(json::dump(hashes)) < 0 || !record.commit())
        throw std::runtime_error("cannot record the digests");

    const QString root = toolsRoot();
    const QString buildDir = QDir(root).filePath(manifest.build);
    if (!isInside(root, buildDir))
        throw std::runtime_error("the build name leaves the tools folder");
    if (!removeFolder(buildDir))
        throw std::runtime_error("cannot replace " + buildDir.toStdString());
    if (!QDir().rename(tempDir, buildDir))
        throw std::runtime_error("cannot move the build into " + buildDir.toStdString());
    removeOtherBuilds(manifest.build);
}

void VideoToolsManager::removeOtherBuilds(const QString& keep) const
{
    const QDir root(toolsRoot());
    const QFileInfoList entries = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == keep)
            continue;
        if (!QDir(entry.absoluteFilePath()).removeRecursively()) {
            debugPrint(QStringLiteral("[VideoTools] old-build cleanup failed (non-fatal): cannot remove ")
                + entry.absoluteFilePath());
            return;
        }
    }
}
