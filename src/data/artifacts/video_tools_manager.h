#pragma once

#include "base/json.h"
#include "data/artifacts/video_tools_folder.h"
#include "net/shared_flight.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Installing the video tools failed; the message is for the user.
class VideoToolsException : public std::runtime_error {
public:
    explicit VideoToolsException(const QString& message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    { }
    const QString& message() const { return _message; }

private:
    QString _message;
};

class VideoToolsCancelledException : public std::runtime_error {
public:
    VideoToolsCancelledException()
        : std::runtime_error("Cancelled.")
    { }
};

// Made by the caller of an installation; cancel() aborts the transfer in
// progress.
class VideoToolsCancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    bool isCancelled() const { return _cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool _cancelled = false;
};

struct VideoToolsFile {
    QString name;
    QString url;
    QString sha256;
    qint64 sizeBytes = 0;
};

// The tools manifest of the downloads host.
struct VideoToolsManifest {
    QString build;
    QList<VideoToolsFile> files;
    std::optional<QString> notice;

    // None when "build" is missing or empty, "files" is not an array, no
    // entry is complete, or a member has the wrong type.
    static std::optional<VideoToolsManifest> fromJson(const Json& json);
    qint64 totalBytes() const;
};

// Installs the local video tools for this user under "video-tools" in the
// application's data folder, one folder per build. Only names that are plain
// file names become folders and files, only files from the downloads host
// are fetched, each is checked against its SHA-256 as it is saved, and the
// digests are recorded beside the build so that the tools are checked again
// before they first run. One installation runs at a time. It sits over the
// runner of the tools (FfmpegService): it asks the runner whether the
// installed build is the one in use, and to look again after an installation.
class VideoToolsManager : public QObject {
    Q_OBJECT
public:
    static VideoToolsManager& instance();

    explicit VideoToolsManager(QObject* parent = nullptr);
    ~VideoToolsManager() override;

    // The name of the file of the digests recorded in a build folder.
    static constexpr const char* hashesFileName = VideoToolsFolder::hashesFileName;

    // A manifest name that may become a folder or a file: letters, digits,
    // ".", "_" and "-", 1 to 64 of them, and neither "." nor "..".
    static bool isSafeName(const QString& name);
    // The executable's name of a tool on this platform ("ffmpeg" or "ffmpeg.exe").
    static QString executableName(const QString& tool) { return VideoToolsFolder::executableName(tool); }
    // A manifest entry's local file name ("ffmpeg.exe" on Windows).
    static QString localFileName(const QString& name);

    QString toolsRoot() const;
    // The manifest address: the downloads host + "/video-tools/" + the
    // platform key + "/latest.json".
    QString manifestUrl() const;
    // The build folder in use: of the folders holding both tools (leftover
    // ".tmp-" folders aside), the one modified last.
    std::optional<QString> installedToolsDir() const;
    std::optional<QString> installedBuild() const;
    // Whether the files of `buildDir` still have the digests recorded when
    // they were installed; a folder without a record fails.
    static bool verifyInstalledBuild(const QString& buildDir)
    {
        return VideoToolsFolder::verifyInstalledBuild(buildDir);
    }

    // The manifest's total size, none when unknown or unreadable.
    QCoro::Task<std::optional<qint64>> downloadSizeBytes();
    // Makes sure usable tools are installed. Throws VideoToolsException or
    // VideoToolsCancelledException.
    QCoro::Task<> ensureTools(std::shared_ptr<VideoToolsCancelToken> cancelToken,
        std::function<void(double)> onProgress, std::function<void(qint64)> onTotalBytes);
    // Installs a newer build quietly when one is installed; never fails.
    QCoro::Task<> checkForUpdate();
    bool isInstalling() const { return _install != nullptr; }

    // --- Seams (tests).
    void setToolsRootForTesting(const QString& root) { _folder.setRootForTesting(root); }
    void setManifestUrlForTesting(const QString& url) { _manifestOverride = url; }

private:
    // The shared installer: the folder the runner of the tools reads.
    explicit VideoToolsManager(VideoToolsFolder& folder);

    QCoro::Task<std::optional<VideoToolsManifest>> fetchManifest();
    QCoro::Task<> install(VideoToolsManifest manifest, std::shared_ptr<VideoToolsCancelToken> cancelToken,
        std::function<void(double)> onProgress);
    QCoro::Task<> installSteps(VideoToolsManifest manifest, QString tempDir,
        std::shared_ptr<VideoToolsCancelToken> cancelToken, std::function<void(double)> onProgress);
    bool acceptsManifest(const VideoToolsManifest& manifest) const;
    void removeOtherBuilds(const QString& keep) const;

    // Another installer's own folder; the shared one installs into VideoToolsFolder::shared().
    std::unique_ptr<VideoToolsFolder> _ownFolder;
    VideoToolsFolder& _folder;
    QString _manifestOverride;
    // The running installation, which later ones wait for.
    std::shared_ptr<SharedFlight<bool>> _install;
};
