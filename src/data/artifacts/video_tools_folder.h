#pragma once

#include <QString>

#include <optional>

// The installed video tools on disk: one folder per build under "video-tools"
// in the application's data folder, each with the digests recorded when it was
// installed. The installer (VideoToolsManager) writes it; the runner of the
// tools (FfmpegService) reads the build in use from the shared one, so the
// runner never depends on the installer.
class VideoToolsFolder {
public:
    // The folder the shared installer installs into and the runner reads.
    static VideoToolsFolder& shared();

    // The name of the file of the digests recorded in a build folder.
    static constexpr const char* hashesFileName = "SHA256SUMS.json";
    // The executable's name of a tool on this platform ("ffmpeg" or "ffmpeg.exe").
    static QString executableName(const QString& tool);

    QString root() const;
    // The build folder in use: of the folders holding both tools (leftover
    // ".tmp-" folders aside), the one modified last.
    std::optional<QString> installedToolsDir() const;
    // Whether the files of `buildDir` still have the digests recorded when
    // they were installed; a folder without a record fails.
    static bool verifyInstalledBuild(const QString& buildDir);

    // --- Seam (tests).
    void setRootForTesting(const QString& root) { _rootOverride = root; }

private:
    QString _rootOverride;
};
