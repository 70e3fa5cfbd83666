#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/video_edit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class FfmpegRenderHandle;

enum class VideoRenderPhase { idle, rendering, done, error };

// A video being edited: a staged local copy of the file and the edit kept as
// parameters; the edited file is built with the local video tools when a
// save or an export needs it. It keeps no bytes it was opened from. The
// staged copy belongs to the panel, which removes it when editing ends; the
// built file is this artifact's own.
class EditableVideoArtifact : public EditableArtifact {
    Q_OBJECT
public:
    EditableVideoArtifact(VideoSourceInfo sourceInfo, QString sourcePath,
        std::optional<QString> sourceArtifactId, QString sourceUrl, QObject* parent = nullptr);
    ~EditableVideoArtifact() override;

    QString kind() const override { return QStringLiteral("video"); }
    DocumentFormat format() const override { return DocumentFormat::video; }
    // "video:" + 16 hex digits of the address's SHA-256 + ":" + the SHA-256
    // of the edit's canonical text.
    QString fingerprint() const override;
    // Builds the edited file unless one is built; throws the build's failure.
    QCoro::Task<> flush() override;
    // The built file's bytes; throws std::logic_error before a build.
    QByteArray serialize() const override;

    const VideoSourceInfo& sourceInfo() const { return _sourceInfo; }
    const QString& sourcePath() const { return _sourcePath; }
    const std::optional<QString>& sourceArtifactId() const { return _sourceArtifactId; }
    const QString& sourceUrl() const { return _sourceUrl; }
    const VideoEditParams& params() const { return _params; }
    VideoRenderPhase renderPhase() const { return _phase; }
    double renderProgress() const { return _progress; }
    const std::optional<QString>& renderError() const { return _renderError; }
    bool isBuilt() const { return _bakedBytes.has_value(); }

    // A new edit: nothing happens when it is the same edit; otherwise the
    // built file is dropped and the artifact turns dirty. Refused once
    // disposed.
    void update(const VideoEditParams& params);
    // Back to no edit; the dirty flag stays as it is.
    void resetAll();
    // Builds the edited file unless one exists; concurrent callers share one
    // build. With `rethrowOnFailure` the build's failure is passed on.
    QCoro::Task<> exportVideo(bool rethrowOnFailure = false);
    void cancelExport();

Q_SIGNALS:
    void buildEnded();

protected:
    void release() override;

private:
    void notifyChanged();
    void invalidateRender();
    QCoro::Task<> build(bool rethrowOnFailure);

    VideoSourceInfo _sourceInfo;
    QString _sourcePath;
    std::optional<QString> _sourceArtifactId;
    QString _sourceUrl;
    VideoEditParams _params;
    VideoRenderPhase _phase = VideoRenderPhase::idle;
    double _progress = 0.0;
    std::optional<QString> _renderError;
    std::optional<QByteArray> _bakedBytes;
    std::optional<QString> _bakedPath;
    std::shared_ptr<FfmpegRenderHandle> _renderHandle;
    bool _building = false;
    // What the running build ends with, for callers that joined it.
    std::exception_ptr _buildFailure;
    bool _firstUpdateLogged = false;
};

// An audio file being edited from a staged local copy, with the waveform
// peaks the editor draws. Without edits its content is the staged file.
class EditableAudioArtifact : public EditableArtifact {
    Q_OBJECT
public:
    EditableAudioArtifact(AudioSourceInfo sourceInfo, QString sourcePath, QList<double> peaks,
        QString sourceUrl, QObject* parent = nullptr);

    QString kind() const override { return QStringLiteral("audio"); }
    DocumentFormat format() const override { return DocumentFormat::audio; }
    QString fingerprint() const override;
    // The staged file's bytes; empty when it cannot be read.
    QByteArray serialize() const override;

    const AudioSourceInfo& sourceInfo() const { return _sourceInfo; }
    const QString& sourcePath() const { return _sourcePath; }
    const QList<double>& peaks() const { return _peaks; }
    const QString& sourceUrl() const { return _sourceUrl; }

private:
    AudioSourceInfo _sourceInfo;
    QString _sourcePath;
    QList<double> _peaks;
    QString _sourceUrl;
};

// The address's SHA-256 as the first 16 lower-case hexadecimal digits.
QString shortUrlHash(const QString& url);
