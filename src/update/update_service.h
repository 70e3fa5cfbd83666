#pragma once

#include "update/update_types.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Keeps the desktop application current: reads the update manifest, decides
// whether a newer build exists and whether the installed one is still
// supported, downloads this platform's installer into the temporary folder
// under a name of its own, checks its SHA-256 digest and, on request, starts
// it detached with "/S" and ends the application at once.
//
// The manifest's platform entry is the build's platform key: "windows-x64"
// on Windows, "linux-x64" / "linux-arm64" on Linux, "macos-x64" /
// "macos-arm64" on macOS. The manifest address (NUVORO_UPDATE_MANIFEST_URL
// when set) and the installer's address must be https; plain http is
// accepted only towards a loopback address (local builds and tests).
//
// The shell reads the three observable values: `availableUpdate` (update
// toast), `progress` (progress card) and `updateRequired` (forced-update gate).
class UpdateService : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<UpdateInfo> availableUpdate READ availableUpdate NOTIFY availableUpdateChanged)
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY updateRequiredChanged)
    Q_PROPERTY(UpdateProgress progress READ progress WRITE setProgress NOTIFY progressChanged)
public:
    static constexpr std::chrono::seconds periodicCheckInterval { 14400 };
    // `checkForUpdate` (start-up and every return to the foreground) fetches
    // the manifest at most once in this time; the periodic and the
    // user-initiated checks are not held back.
    static constexpr std::chrono::seconds foregroundCheckInterval { 900 };
    static constexpr std::chrono::seconds manifestTimeout { 8 };
    static constexpr std::chrono::seconds downloadConnectTimeout { 30 };
    static constexpr std::chrono::seconds downloadReceiveTimeout { 600 };
    static constexpr std::chrono::seconds exitGrace { 45 };
    static constexpr const char* failureMarkerName = "nuvoro_update_failed.json";

    // Starts `program` detached with `arguments`; false with `error` set when
    // it could not be started.
    using Launcher
        = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
    // Ends the process; throws (HardExitError) when it could not.
    using HardExit = std::function<void()>;

    explicit UpdateService(QObject* parent = nullptr);
    ~UpdateService() override;
    static UpdateService& instance();

    const std::optional<UpdateInfo>& availableUpdate() const { return _availableUpdate; }
    bool updateRequired() const { return _updateRequired; }
    const UpdateProgress& progress() const { return _progress; }
    // The shell's progress card sets idle when the user dismisses it.
    void setProgress(const UpdateProgress& progress);
    const std::optional<QString>& preparedInstallerPath() const { return _preparedInstallerPath; }
    bool hasPeriodicCheck() const { return _periodicCheckTimer != nullptr; }

    // Reports a failure marker of an earlier run, checks the manifest (unless
    // a call of this one did less than `foregroundCheckInterval` ago), starts
    // the periodic check once and arms the automatic test run when asked to.
    // Never fails.
    QCoro::Task<> checkForUpdate();
    // The manifest check alone: error when it failed, otherwise available
    // when an update is known (also from an earlier check) and upToDate.
    QCoro::Task<UpdateCheckOutcome> checkForUpdateUserInitiated();
    // Downloads and verifies the installer of the available update. Never fails.
    QCoro::Task<> startDownloadAndPrepare();
    // The same; what the forced-update gate and the user-initiated check call.
    QCoro::Task<> triggerDesktopUpdate();
    // Starts the verified installer and ends the application.
    QCoro::Task<> restartToUpdate();

    // The build's platform key of the manifest ("linux-x64").
    static QString platformKey();
    // The operating system name used in the log lines ("windows", "linux").
    static QString platformName();
    // The default manifest address: the download host + "/nuvoro/latest.json"
    // (a local-environment build asks the stand-in backend instead).
    static QString defaultManifestUrl();
    // The downloads host ("https://downloads." + the service domain; a
    // local-environment build: the stand-in backend), without a trailing "/".
    static QString downloadsBaseUrl();
    // The download page named in the generic failure message ("downloads.example.com/download").
    static QString downloadPageAddress();
    // Whether `url` may be fetched: https, or http to a loopback address.
    static bool isAllowedAddress(const QUrl& url);
    // The manifest address of this process, worked out at first use.
    QString manifestUrl();

    // --- Seams (tests).
    void setLauncher(Launcher launcher) { _launcher = std::move(launcher); }
    void setHardExit(HardExit hardExit) { _hardExit = std::move(hardExit); }
    void setExitGraceForTesting(std::chrono::milliseconds grace) { _exitGrace = grace; }
    // Milliseconds of a monotonic clock; unset: the steady clock.
    void setClockForTesting(std::function<qint64()> msClock) { _clock = std::move(msClock); }
    // Forgets the worked-out manifest address, the state and the timer.
    void resetForTesting();

Q_SIGNALS:
    void availableUpdateChanged();
    void updateRequiredChanged();
    void progressChanged();

private:
    QCoro::Task<bool> checkManifest();
    void surfaceLastUpdateFailureIfAny();
    QCoro::Task<> runTestDriver();
    QCoro::Task<> applyPlatform(QString path);
    QCoro::Task<QString> download(PlatformDownloadDescriptor descriptor, QString target);
    void setAvailableUpdate(const UpdateInfo& info);
    static QString installerFileName();
    static QString installerPath();

    std::optional<UpdateInfo> _availableUpdate;
    bool _updateRequired = false;
    UpdateProgress _progress;
    std::optional<QString> _preparedInstallerPath;
    bool _testDriverArmed = false;
    QTimer* _periodicCheckTimer = nullptr;
    std::optional<QString> _manifestUrl;
    QNetworkAccessManager* _network;
    Launcher _launcher;
    HardExit _hardExit;
    std::chrono::milliseconds _exitGrace = exitGrace;
    std::function<qint64()> _clock;
    // When `checkForUpdate` last fetched the manifest (its clock's milliseconds).
    std::optional<qint64> _lastForegroundCheckMs;
};
