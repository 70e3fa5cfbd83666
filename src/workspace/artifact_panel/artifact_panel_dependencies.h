#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/artifact_io.h"
#include "data/attachments/attachment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class FfmpegService;

// What the artifact panel's parts reach outside themselves: the artifact
// requests, the file upload and the local video tools. The application
// hands in the real ones; tests hand in fakes.
class ArtifactPanelDependencies {
public:
    using Uploader = std::function<QCoro::Task<Attachment>(Attachment attachment)>;

    ArtifactPanelDependencies(Uploader upload = {}, FfmpegService* videoTools = nullptr);

    // One object for the panel's life: detached requests keep referring to
    // it after the call that started them returned.
    const ArtifactIO& io() const;
    void setIO(std::optional<ArtifactIO> io) { _io = std::move(io); }

    // None: the video and audio edit modes report the tools missing.
    FfmpegService* videoTools() const { return _videoTools; }
    void setVideoTools(FfmpegService* tools) { _videoTools = tools; }
    void setUploader(Uploader upload) { _upload = std::move(upload); }
    const Uploader& uploader() const { return _upload; }

    // Writes `bytes` to a temporary file named after `fileName` (made safe)
    // and uploads it; the temporary copy never outlives the upload. Throws
    // a failed or refused upload, and when no upload is installed.
    QCoro::Task<Attachment> uploadTempFile(
        QString prefix, QString fileName, QByteArray bytes, std::optional<DocumentFormat> format);

private:
    mutable std::optional<ArtifactIO> _io;
    Uploader _upload;
    FfmpegService* _videoTools = nullptr;
};

namespace artifact_panel {

// The document id in one of the service's own document addresses
// (".../documents/<id>/..."); none for any other host.
std::optional<QString> idFromDocumentUrl(const QString& url);

// A new path in the temporary folder: prefix, a unique id, suffix.
QString stagedFilePath(const QString& prefix, const QString& suffix);
void deleteFileQuietly(const QString& path);
// Removes a staged copy once the players let go of it.
void deleteStagedFileLater(const QString& path);
inline constexpr std::chrono::milliseconds stagedFileDeleteDelay { 600 };

} // namespace artifact_panel
