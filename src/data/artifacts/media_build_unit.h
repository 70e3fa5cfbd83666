#pragma once

#include "net/shared_flight.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class FfmpegRenderHandle;

enum class MediaBuildPhase { idle, rendering, done, error };

// How a build ended: its failure (a cancellation included), null on success.
struct MediaBuildOutcome {
    std::exception_ptr failure;
};

// What differs between the kinds that build through the unit.
struct MediaBuildTexts {
    // "[EditableVideoArtifact]": the tag of the debug lines.
    QString logTag;
    // "nuvoro_export_" and ".mp4": the built file's name in the temporary folder.
    QString filePrefix;
    QString extension;
    // An edit changed while its file was built.
    QString staleMessage;
    // A failure that carries no sentence of its own.
    QString genericFailure;
    // The tools are missing; empty: the generic failure.
    QString unavailableMessage;
};

// The local build of an edited media file, shared by the editable video and
// audio: its phase, progress and error, the built file, one build for every
// caller at a time, and the check that the edit did not change during the
// build. The owner keeps it in a shared pointer and detaches it when it ends;
// a build that is still running then deletes its output and tells nobody.
class MediaBuildUnit : public std::enable_shared_from_this<MediaBuildUnit> {
public:
    // Builds the file at `output` with `handle`; reports 0..1 to `progress`.
    using Runner = std::function<QCoro::Task<>(
        QString output, std::shared_ptr<FfmpegRenderHandle> handle, std::function<void(double)> progress)>;

    MediaBuildUnit(MediaBuildTexts texts, std::function<void()> notify);
    ~MediaBuildUnit();

    MediaBuildPhase phase() const { return _phase; }
    double progress() const { return _progress; }
    const std::optional<QString>& error() const { return _error; }
    bool isBuilt() const { return _bytes.has_value(); }
    bool isBuilding() const { return _flight != nullptr; }
    const std::optional<QByteArray>& bytes() const { return _bytes; }
    const std::optional<QString>& path() const { return _path; }

    // Builds unless a file is built; a running build is joined. `key` is the
    // edit's canonical text, `currentKey` gives it when the build ends. A
    // stale result ends in error with the stale message when `staleIsError`,
    // otherwise quietly back in idle. Gives the build's failure (a
    // cancellation included), null on success.
    QCoro::Task<MediaBuildOutcome> build(
        QString key, Runner run, std::function<QString()> currentKey, bool staleIsError);
    void cancel();
    // The edit changed: the built file goes; the phase returns to idle unless
    // a build runs.
    void invalidate();
    // Back to idle with nothing built (after a save).
    void reset();
    // A failure outside a build (a file the edit needs could not be read):
    // the phase becomes error with `message`.
    void fail(const QString& message);
    // Ends the unit: cancels a running build and deletes the built file.
    void detach();

    // Takes the built file out of the unit (the caller owns it now).
    std::optional<QString> takeBuiltFile();

private:
    void notify();
    void clearBuilt();

    MediaBuildTexts _texts;
    std::function<void()> _notify;
    bool _detached = false;
    MediaBuildPhase _phase = MediaBuildPhase::idle;
    double _progress = 0.0;
    std::optional<QString> _error;
    std::optional<QByteArray> _bytes;
    std::optional<QString> _path;
    std::shared_ptr<FfmpegRenderHandle> _handle;
    std::shared_ptr<SharedFlight<MediaBuildOutcome>> _flight;
};

// Deletes `path` when it exists; a failure only writes a debug line.
void deleteMediaFileQuietly(const QString& path, const QString& logTag);
