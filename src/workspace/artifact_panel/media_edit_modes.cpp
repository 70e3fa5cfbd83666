#include "workspace/artifact_panel/media_edit_modes.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/lenient_json.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/url_artifacts.h"
#include "data/artifacts/video_tools_manager.h"
#include "data/chat_payloads/document_service.h"
#include "logging/file_logger.h"
#include "net/error_translator.h"
#include "workspace/artifact_panel/artifact_panel_dependencies.h"
#include "workspace/artifact_panel/artifact_panel_presence.h"
#include "workspace/artifact_panel/conversation_bindings.h"

#include <QDir>

using artifact_panel::deleteFileQuietly;
using artifact_panel::deleteStagedFileLater;

// What differs between the video and the audio edit mode; the rest of the
// preparation is one.
struct MediaEditModes::Kind {
    DocumentFormat format;
    QString toolsMissing;
    QString whatFailed;
    QString entryName;
    QString stagePrefix;
    QString stageSuffix;
    // The video mode renews an expired link once, says so when it could
    // not, writes its steps to the log file and tells the user when a newer
    // open interrupted it.
    bool isVideo = false;
};

namespace {

void logVideoEdit(const QString& line)
{
    runDetached(FileLogger::log(line));
}

// The open item with another artifact in it; the rest stays but the vendor
// refresh address, which belongs to the link the item was opened with.
OpenArtifact withArtifact(const OpenArtifact& item, Artifact* artifact, DocumentFormat format)
{
    OpenArtifact next = item;
    next.artifact = artifact;
    next.formatHint = format;
    next.refreshUrl.reset();
    return next;
}

// What a failed entry into an edit mode shows, and what the logs say of it.
struct EditModeFailure {
    QString message;
    QString detail;
    bool toolsMissing = false;
    // Not a failure of the tools: the debug output hears of it too.
    bool unexpected = false;
};

EditModeFailure editModeFailure(std::exception_ptr error, const QString& toolsMissing,
    const QString& whatFailed, const std::optional<QString>& expiredLink)
{
    try {
        std::rethrow_exception(error);
    } catch (const FfmpegUnavailableException& missing) {
        return { toolsMissing, QString::fromUtf8(missing.what()), true, false };
    } catch (const FfmpegException& failed) {
        return { failed.message(), failed.message(), false, false };
    } catch (const std::exception& other) {
        return { expiredLink.value_or(friendlyErrorMessage(other, whatFailed)),
            QString::fromUtf8(other.what()), false, true };
    } catch (...) {
        return { friendlyErrorMessage(error, whatFailed), QStringLiteral("unknown error"), false, true };
    }
}

} // namespace

MediaEditModes::MediaEditModes(ArtifactPanelPresence& presence, ArtifactConversationBindings& bindings,
    ArtifactPanelDependencies& services, QObject* parent)
    : QObject(parent)
    , _presence(presence)
    , _bindings(bindings)
    , _services(services)
{ }

void MediaEditModes::reset()
{
    _preparingVideoEdit = false;
    _preparingAudioEdit = false;
}

void MediaEditModes::setPreparing(DocumentFormat format, bool preparing)
{
    (format == DocumentFormat::video ? _preparingVideoEdit : _preparingAudioEdit) = preparing;
}

void MediaEditModes::surfaceSupersession(const OpenArtifact& item)
{
    const std::optional<OpenArtifact>& current = _presence.current();
    if (item.backendArtifactId && current && current->backendArtifactId == item.backendArtifactId)
        _presence.setError(QStringLiteral("Opening the editor got interrupted. Tap Edit again."));
}

QCoro::Task<> MediaEditModes::enterVideoEditMode()
{
    const std::optional<OpenArtifact>& current = _presence.current();
    auto* video = current ? qobject_cast<VideoArtifact*>(current->artifact.data()) : nullptr;
    if (!video) {
        const QString type = current && current->artifact
            ? QString::fromLatin1(current->artifact->metaObject()->className())
            : QStringLiteral("null");
        logVideoEdit(QStringLiteral("[VIDEO_EDIT] skipped — no video open (doc=")
            + (current ? current->id : QStringLiteral("null")) + QStringLiteral(", buffer=") + type
            + QStringLiteral(")"));
        co_return;
    }
    if (_preparingVideoEdit) {
        logVideoEdit(QStringLiteral("[VIDEO_EDIT] skipped — already preparing"));
        co_return;
    }
    Kind kind { DocumentFormat::video, QStringLiteral("This computer isn't set up to edit videos yet."),
        QStringLiteral("open this video for editing"), QStringLiteral("enterVideoEditMode"),
        QStringLiteral("nuvoro_edit_"), QStringLiteral(".mp4"), true };
    const QString openedUrl = video->url();
    co_await enterEditMode(std::move(kind), openedUrl);
}

QCoro::Task<> MediaEditModes::enterAudioEditMode()
{
    const std::optional<OpenArtifact>& current = _presence.current();
    auto* audio = current ? qobject_cast<AudioArtifact*>(current->artifact.data()) : nullptr;
    if (!audio || _preparingAudioEdit)
        co_return;
    Kind kind { DocumentFormat::audio, QStringLiteral("This computer isn't set up to edit audio yet."),
        QStringLiteral("open this audio for editing"), QStringLiteral("enterAudioEditMode"),
        QStringLiteral("nuvoro_audio_src_"), QString(), false };
    const QString openedUrl = audio->url();
    co_await enterEditMode(std::move(kind), openedUrl);
}

// The one preparation of both modes: find the tools, fetch the file (the
// video from the first version of a saved edit, renewing an expired link
// once), stage it, let the kind build its editable artifact, and swap it in
// for the player. A newer open on the way drops the result; a failure
// removes the staged copy and leaves the player as it was.
QCoro::Task<> MediaEditModes::enterEditMode(Kind kind, QString openedUrl)
{
    // The modes' owner can end while the tools run.
    QPointer<MediaEditModes> self(this);
    const auto log = [&kind](const QString& line) {
        if (kind.isVideo)
            logVideoEdit(line);
    };
    setPreparing(kind.format, true);
    _presence.setError(std::nullopt);
    _presence.notify();
    const int generation = _presence.generation();
    const OpenArtifact item = *_presence.current();
    log(QStringLiteral("[VIDEO_EDIT] begin id=") + item.id);
    log(QStringLiteral("[VIDEO_EDIT] locate()"));
    QString stagedPath;
    bool expired = false;
    try {
        FfmpegService* tools = _services.videoTools();
        std::optional<FfmpegBinaries> located;
        if (tools)
            located = co_await tools->locate();
        if (!self)
            co_return;
        if (!located) {
            _presence.setError(kind.toolsMissing);
        } else {
            std::optional<ReopenSource> reopen;
            if (kind.isVideo) {
                reopen = co_await resolveReopenSource(item);
                if (!self)
                    co_return;
            }
            const QString stageUrl = reopen ? reopen->url : openedUrl;
            const ArtifactIO& io = _services.io();
            QByteArray bytes;
            std::exception_ptr firstFailure;
            try {
                bytes = co_await io.fetchUrl(stageUrl, false, true);
            } catch (const std::exception& error) {
                firstFailure = std::current_exception();
                expired = kind.isVideo && ArtifactIO::isExpiredUrlError(error);
            }
            if (!self)
                co_return;
            if (firstFailure) {
                const std::optional<QString> knownId
                    = reopen ? std::optional<QString>(reopen->artifactId) : item.backendArtifactId;
                if (!expired || !knownId || knownId->isEmpty())
                    std::rethrow_exception(firstFailure);
                log(QStringLiteral("[VIDEO_EDIT] stage url expired — re-signing"));
                const QString id = *knownId;
                const std::optional<QString> conversationId = item.openedFromConversationId;
                const std::optional<QString> renewed
                    = co_await _bindings.refreshSignedUrl(id, conversationId);
                if (!self)
                    co_return;
                if (!renewed || renewed->isEmpty())
                    std::rethrow_exception(firstFailure);
                bytes = co_await io.fetchUrl(*renewed, true, true);
                if (!self)
                    co_return;
                expired = false;
            }
            if (_presence.isSuperseded(generation, item.id)) {
                log(QStringLiteral("[VIDEO_EDIT] superseded after fetch"));
                if (kind.isVideo)
                    surfaceSupersession(item);
            } else {
                stagedPath = artifact_panel::stagedFilePath(kind.stagePrefix, kind.stageSuffix);
                ArtifactIO::writeBytesTo(stagedPath, bytes);
                log(QStringLiteral("[VIDEO_EDIT] staged, probing"));
                Artifact* editable = kind.isVideo
                    ? co_await buildVideoEditor(stagedPath, openedUrl, item, generation, reopen)
                    : co_await buildAudioEditor(stagedPath, openedUrl, item, generation);
                if (!self)
                    co_return;
                if (editable) {
                    // An audio player lets its file go before the editor opens it.
                    if (!kind.isVideo)
                        _presence.dropCurrentArtifactNow();
                    _presence.replaceInPlace(
                        withArtifact(*_presence.current(), editable, kind.format), false);
                    log(QStringLiteral("[VIDEO_EDIT] editor open"));
                    // A newer tools build, looked for quietly while editing.
                    runDetached(VideoToolsManager::instance().checkForUpdate());
                }
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        deleteFileQuietly(stagedPath);
        const std::optional<QString> expiredMessage = expired
            ? std::optional<QString>(
                QStringLiteral("This video's link timed out and I couldn't renew it. Try again in a moment."))
            : std::nullopt;
        const EditModeFailure failure
            = editModeFailure(error, kind.toolsMissing, kind.whatFailed, expiredMessage);
        log(failure.toolsMissing ? QStringLiteral("[VIDEO_EDIT] failed — tools unavailable")
                                 : QStringLiteral("[VIDEO_EDIT] failed: ") + failure.detail);
        if (failure.unexpected)
            debugPrint(QStringLiteral("[ArtifactPanel] ") + kind.entryName + QStringLiteral(" failed: ")
                + failure.detail);
        _presence.setError(failure.message);
    }
    setPreparing(kind.format, false);
    _presence.notify();
}

QCoro::Task<Artifact*> MediaEditModes::buildVideoEditor(QString stagedPath, QString openedUrl,
    OpenArtifact item, int generation, std::optional<ReopenSource> reopen)
{
    QPointer<MediaEditModes> self(this);
    const VideoSourceInfo probe = co_await _services.videoTools()->probe(stagedPath);
    if (!self)
        co_return nullptr;
    logVideoEdit(
        QStringLiteral("[VIDEO_EDIT] probed ") + QString::number(probe.durationMs) + QStringLiteral("ms"));
    if (_presence.isSuperseded(generation, item.id)) {
        logVideoEdit(QStringLiteral("[VIDEO_EDIT] superseded after probe"));
        deleteFileQuietly(stagedPath);
        surfaceSupersession(item);
        co_return nullptr;
    }
    logVideoEdit(QStringLiteral("[VIDEO_EDIT] building player"));
    auto* editable = new EditableVideoArtifact(
        probe, stagedPath, reopen ? std::optional<QString>(reopen->artifactId) : std::nullopt, openedUrl);
    if (reopen) {
        editable->update(reopen->params);
        editable->markClean();
        if (!reopen->droppedTracks.isEmpty()) {
            logVideoEdit(QStringLiteral("[VIDEO_EDIT] recipe music not staged, left out: ")
                + reopen->droppedTracks.join(QStringLiteral(", ")));
            editable->setMissingMusic(reopen->droppedTracks);
        }
    }
    co_return editable;
}

QCoro::Task<Artifact*> MediaEditModes::buildAudioEditor(
    QString stagedPath, QString openedUrl, OpenArtifact item, int generation)
{
    QPointer<MediaEditModes> self(this);
    FfmpegService* tools = _services.videoTools();
    const AudioSourceInfo probe = co_await tools->probeAudio(stagedPath);
    if (!self)
        co_return nullptr;
    QList<double> peaks;
    const bool supersededAfterProbe = _presence.isSuperseded(generation, item.id);
    if (!supersededAfterProbe)
        peaks = co_await tools->decodePcmPeaks(stagedPath);
    if (!self)
        co_return nullptr;
    if (supersededAfterProbe || _presence.isSuperseded(generation, item.id)) {
        deleteFileQuietly(stagedPath);
        co_return nullptr;
    }
    co_return new EditableAudioArtifact(probe, stagedPath, peaks, openedUrl);
}

void MediaEditModes::exitVideoEditMode()
{
    const std::optional<OpenArtifact>& current = _presence.current();
    auto* editable = current ? qobject_cast<EditableVideoArtifact*>(current->artifact.data()) : nullptr;
    if (!editable)
        return;
    const QString stagedPath = editable->sourcePath();
    const QString openedUrl = editable->sourceUrl();
    _presence.replaceInPlace(
        withArtifact(*current, new VideoArtifact(openedUrl), DocumentFormat::video), true);
    deleteStagedFileLater(stagedPath);
}

QCoro::Task<std::optional<MediaEditModes::ReopenSource>> MediaEditModes::resolveReopenSource(
    OpenArtifact item)
{
    if (!item.backendArtifactId || item.backendArtifactId->isEmpty())
        co_return std::nullopt;
    try {
        const ArtifactIO& io = _services.io();
        const DocumentService documents { DocumentRepository(&io.client()) };
        // Background look-ups: without a recipe the video reopens as it is, so no toast.
        const std::optional<Document> document
            = co_await documents.getDocumentById(*item.backendArtifactId, true);
        if (!document || !document->metadata)
            co_return std::nullopt;
        const std::optional<QString> recipeId = json::lenientString(*document->metadata, "recipeFileId");
        if (!recipeId || recipeId->isEmpty())
            co_return std::nullopt;
        const std::optional<Document> recipeDocument = co_await documents.getDocumentById(*recipeId, true);
        if (!recipeDocument || !recipeDocument->documentUrl || recipeDocument->documentUrl->isEmpty())
            co_return std::nullopt;
        const QByteArray bytes = co_await io.fetchUrl(*recipeDocument->documentUrl, false, true);
        const std::optional<Json> recipe = json::parse(bytes);
        if (!recipe || !recipe->is_object())
            co_return std::nullopt;
        QStringList droppedTracks;
        const std::optional<VideoEditParams> params
            = fromComposition(*recipe, QDir::tempPath(), &droppedTracks);
        if (!params)
            co_return std::nullopt;
        const QList<BoundArtifact> versions = co_await io.fetchVersions(*item.backendArtifactId);
        if (versions.isEmpty())
            co_return std::nullopt;
        // The first row is where the recipe starts.
        const BoundArtifact& first = versions.first();
        if (first.artifactId == *item.backendArtifactId || first.downloadUrl.value_or(QString()).isEmpty())
            co_return std::nullopt;
        const ReopenSource source { *first.downloadUrl, *params, first.artifactId, droppedTracks };
        co_return source;
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] video recipe reopen resolve failed (non-fatal): ")
            + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<BoundArtifact> MediaEditModes::saveVideoAsDerivedVersion(QPointer<EditableVideoArtifact> editable,
    std::optional<QString> conversationId, QString sourceArtifactId, QString title)
{
    if (!editable)
        throw ArtifactIOError(QStringLiteral("The edited video is no longer open."));
    QPointer<MediaEditModes> self(this);
    co_await editable->flush();
    if (!self || !editable)
        throw ArtifactIOError(QStringLiteral("The edited video is no longer open."));
    const QByteArray bytes = editable->serialize();
    const QString fileName = ArtifactIO::documentFilename(title, DocumentFormat::video);
    const Json recipe = toComposition(
        editable->params(), editable->sourceArtifactId().value_or(sourceArtifactId), editable->sourceInfo());
    const QString summaryText = summarizeVideoEdit(editable->params(), editable->sourceInfo().durationMs);
    const std::optional<QString> summary
        = summaryText.isEmpty() ? std::nullopt : std::optional<QString>(summaryText);
    const ArtifactPanelDependencies::Uploader upload = _services.uploader();
    const QString tempPrefix = QStringLiteral("video_derived_");
    const QString logTag = QStringLiteral("[VIDEO_EDIT]");
    const ImageDerivedVersionResult result = co_await _services.io().uploadAndBindDerivedVideo(
        upload, bytes, fileName, tempPrefix, conversationId, sourceArtifactId, recipe, summary, logTag);
    if (!self)
        co_return result.boundArtifact;
    if (editable)
        editable->markClean();
    applyDerivedVersion(result.boundArtifact, conversationId, sourceArtifactId, DocumentFormat::video);
    co_return result.boundArtifact;
}

void MediaEditModes::applyDerivedVersion(const BoundArtifact& binding,
    const std::optional<QString>& conversationId, const QString& sourceArtifactId, DocumentFormat format)
{
    if (conversationId && !conversationId->isEmpty())
        _bindings.recordBinding(*conversationId, binding);
    const std::optional<OpenArtifact>& current = _presence.current();
    if (!current || current->backendArtifactId != sourceArtifactId
        || binding.downloadUrl.value_or(QString()).isEmpty())
        return;
    QString stagedPath;
    if (auto* editable = qobject_cast<EditableVideoArtifact*>(current->artifact.data()))
        stagedPath = editable->sourcePath();
    OpenArtifact next = *current;
    next.title = binding.fileName;
    if (binding.summary)
        next.summary = binding.summary;
    next.source = UrlSource { *binding.downloadUrl, std::nullopt };
    next.formatHint = format;
    next.artifact = format == DocumentFormat::video
        ? static_cast<Artifact*>(new VideoArtifact(*binding.downloadUrl))
        : static_cast<Artifact*>(new ImageArtifact(*binding.downloadUrl));
    next.backendArtifactId = binding.artifactId;
    next.refreshUrl.reset();
    _presence.replaceInPlace(std::move(next), format == DocumentFormat::video);
    deleteStagedFileLater(stagedPath);
}
