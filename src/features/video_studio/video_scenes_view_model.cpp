#include "features/video_studio/video_scenes_view_model.h"

#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace video_scenes {

double clipNumber(const Json& clip, const char* key, double fallback)
{
    const Json* value = json::find(clip, key);
    if (!value || !value->is_number())
        return fallback;
    return value->get<double>();
}

qint64 clipMs(const Json& clip, const char* key)
{
    const double value = clipNumber(clip, key, 0.0);
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

void recomputeStarts(Json& clips)
{
    if (!clips.is_array())
        return;
    qint64 total = 0;
    for (Json& clip : clips) {
        if (!clip.is_object())
            continue;
        clip["start"] = total;
        const qint64 in = clipMs(clip, "sourceIn");
        const qint64 out = clipMs(clip, "sourceOut");
        double length = in < out ? double(out - in) : 0.0;
        const double speed = clipNumber(clip, "speed", 1.0);
        if (speed > 0)
            length = std::round(length / speed);
        total += static_cast<qint64>(length);
    }
}

void moveClip(Json& clips, int from, int to)
{
    if (!clips.is_array())
        return;
    const int count = int(clips.size());
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    Json moved = clips[size_t(from)];
    clips.erase(clips.begin() + from);
    const int at = from < to ? to - 1 : to;
    clips.insert(clips.begin() + at, std::move(moved));
}

QString clipTitle(const Json& clip, int index)
{
    const Json* metadata = json::find(clip, "metadata");
    if (metadata && metadata->is_object()) {
        const std::optional<QString> name = json::lenientString(*metadata, "name");
        if (name && !name->isEmpty())
            return *name;
    }
    return QStringLiteral("Clip %1").arg(index + 1);
}

QString sourceLengthText(const Json& clip)
{
    const qint64 length = std::max<qint64>(0, clipMs(clip, "sourceOut") - clipMs(clip, "sourceIn"));
    return QString::number(double(length) / 1000.0, 'f', 1) + u's';
}

std::optional<QString> speedChipText(const Json& clip)
{
    const double speed = clipNumber(clip, "speed", 1.0);
    if (std::abs(speed - 1.0) <= 0.001)
        return std::nullopt;
    return QString::number(speed, 'f', 2) + QStringLiteral("×");
}

ClipEdit clipEditFor(const Json& clip)
{
    ClipEdit edit;
    edit.startText = QString::number(clipNumber(clip, "sourceIn", 0.0) / 1000.0, 'f', 1);
    edit.endText = QString::number(clipNumber(clip, "sourceOut", 0.0) / 1000.0, 'f', 1);
    edit.speed = clipNumber(clip, "speed", 1.0);
    edit.volume = std::clamp(clipNumber(clip, "gain", 1.0), 0.0, 10.0);
    return edit;
}

std::optional<QString> validateClipTimes(const QString& startText, const QString& endText)
{
    bool startOk = false;
    bool endOk = false;
    const double start = startText.trimmed().toDouble(&startOk);
    const double end = endText.trimmed().toDouble(&endOk);
    if (!startOk || !endOk || !std::isfinite(start) || !std::isfinite(end))
        return QStringLiteral("Enter valid numbers for start and end.");
    if (start < 0)
        return QStringLiteral("Start can't be negative.");
    if ((end - start) * 1000.0 < 100.0)
        return QStringLiteral("End must be after start.");
    return std::nullopt;
}

Json applyClipEdit(Json clip, const ClipEdit& edit)
{
    const double start = edit.startText.trimmed().toDouble();
    const double end = edit.endText.trimmed().toDouble();
    clip["sourceIn"] = static_cast<qint64>(std::round(start * 1000.0));
    clip["sourceOut"] = static_cast<qint64>(std::round(end * 1000.0));
    clip["speed"] = std::round(edit.speed * 100.0) / 100.0;
    clip["gain"] = std::round(edit.volume * 100.0) / 100.0;
    return clip;
}

int speedToSlider(double speed)
{
    return std::clamp(int(std::lround((speed - 0.5) / 0.05)), 0, 30);
}

double sliderToSpeed(int position)
{
    return 0.5 + 0.05 * std::clamp(position, 0, 30);
}

int volumeToSlider(double volume)
{
    return std::clamp(int(std::lround(volume / 0.1)), 0, 100);
}

double sliderToVolume(int position)
{
    return 0.1 * std::clamp(position, 0, 100);
}

QString speedLabel(double speed)
{
    return QStringLiteral("Speed  ") + QString::number(speed, 'f', 2) + QStringLiteral("×");
}

QString volumeLabel(double volume)
{
    return QStringLiteral("Volume  ") + QString::number(std::lround(volume * 100.0)) + u'%';
}

} // namespace video_scenes

VideoScenesViewModel::VideoScenesViewModel(
    VideoComposePageArgs args, VideoStudioServices services, QObject* parent)
    : StateViewModel(parent)
    , _args(std::move(args))
    , _services(std::move(services))
    , _compose(_services.composer())
    , _documentId(_args.fileId)
{ }

VideoScenesViewModel::~VideoScenesViewModel() = default;

void VideoScenesViewModel::setState(VideoScenesState next)
{
    if (_state == next)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

Json* VideoScenesViewModel::clips()
{
    if (!_composition || _videoTrack < 0)
        return nullptr;
    Json& tracks = (*_composition)["tracks"];
    if (!tracks.is_array() || _videoTrack >= int(tracks.size()))
        return nullptr;
    Json& track = tracks[size_t(_videoTrack)];
    if (!track.is_object() || !track.contains("clips") || !track["clips"].is_array())
        return nullptr;
    return &track["clips"];
}

void VideoScenesViewModel::publishRows()
{
    VideoScenesState next = state();
    next.rows.clear();
    next.music.clear();
    if (Json* list = clips()) {
        int index = 0;
        for (const Json& clip : *list) {
            if (clip.is_object()) {
                const std::optional<QString> id = json::lenientString(clip, "id");
                next.rows << VideoSceneRow { id && !id->isEmpty() ? *id : QString::number(index),
                    video_scenes::clipTitle(clip, index), video_scenes::sourceLengthText(clip),
                    video_scenes::speedChipText(clip) };
            }
            ++index;
        }
    }
    if (_composition) {
        const Json* tracks = json::find(*_composition, "tracks");
        for (const Json& track : tracks && tracks->is_array() ? *tracks : Json::array()) {
            if (!track.is_object() || track.value("kind", Json()) != "audio")
                continue;
            const Json* audio = json::find(track, "clips");
            if (!audio || !audio->is_array())
                continue;
            for (const Json& clip : *audio) {
                if (!clip.is_object())
                    continue;
                const Json* metadata = json::find(clip, "metadata");
                std::optional<QString> name;
                if (metadata && metadata->is_object())
                    name = json::lenientString(*metadata, "name");
                next.music << VideoMusicRow {
                    name && !name->isEmpty() ? *name : QStringLiteral("Music track"),
                    QString::number(std::lround(video_scenes::clipNumber(clip, "gain", 1.0) * 100.0)) + u'%'
                };
            }
        }
    }
    setState(std::move(next));
}

QCoro::Task<> VideoScenesViewModel::load()
{
    QCoro::Task<std::optional<Json>> task = _compose.loadCompositionOnly(_documentId);
    const Loadable<std::optional<Json>>::Describe describe = [](std::exception_ptr failure) {
        return VideoComposeService::friendlyMessage(failure, QStringLiteral("open this video"));
    };
    const Loadable<std::optional<Json>>::Changed changed = [this] {
        if (_closed)
            return;
        if (_recipe.isLoaded()) {
            adoptRecipe();
            return;
        }
        Q_EMIT this->changed();
    };
    co_await _recipe.run(this, std::move(task), describe, changed);
}

void VideoScenesViewModel::adoptRecipe()
{
    const std::optional<Json>& composition = *_recipe.value();
    _composition = composition && composition->is_object() ? composition : std::nullopt;
    _videoTrack = -1;
    VideoScenesState loaded = state();
    loaded.hasComposition = _composition.has_value();
    loaded.editable = _composition && VideoComposeService::isEditableOnMobile(*_composition);
    if (loaded.editable) {
        const Json* tracks = json::find(*_composition, "tracks");
        for (int i = 0; tracks && tracks->is_array() && i < int(tracks->size()); ++i) {
            const Json& track = (*tracks)[size_t(i)];
            if (track.is_object() && track.value("kind", Json()) == "video" && track.contains("clips")
                && track["clips"].is_array()) {
                _videoTrack = i;
                break;
            }
        }
    }
    loaded.dirty = false;
    // The phase changed beside the state: say so even when the state reads
    // as before.
    _state = std::move(loaded);
    Q_EMIT changed();
    publishRows();
}

void VideoScenesViewModel::reorder(int from, int to)
{
    Json* list = clips();
    if (!list || from == to)
        return;
    video_scenes::moveClip(*list, from, to);
    video_scenes::recomputeStarts(*list);
    update(&VideoScenesState::dirty, true);
    publishRows();
}

std::optional<Json> VideoScenesViewModel::clipAt(int index) const
{
    Json* list = const_cast<VideoScenesViewModel*>(this)->clips();
    if (!list || index < 0 || index >= int(list->size()))
        return std::nullopt;
    return (*list)[size_t(index)];
}

void VideoScenesViewModel::replaceClip(int index, Json clip)
{
    Json* list = clips();
    if (!list || index < 0 || index >= int(list->size()))
        return;
    (*list)[size_t(index)] = std::move(clip);
    video_scenes::recomputeStarts(*list);
    update(&VideoScenesState::dirty, true);
    publishRows();
}

QCoro::Task<> VideoScenesViewModel::save()
{
    if (!state().canSave() || !_composition)
        co_return;
    _state.submission.begin();
    Q_EMIT changed();
    QPointer<VideoScenesViewModel> self(this);
    const QString sourceId = _documentId;
    const Json composition = *_composition;
    const std::optional<QString> conversationId = _args.conversationId;
    const QString title = _args.title;
    const std::optional<QString> summary = QStringLiteral("Scene edit");
    try {
        QByteArray bytes = co_await _compose.fetchCurrentBytes(sourceId);
        if (!self)
            co_return;
        const ImageDerivedVersionResult bound
            = co_await _compose.bindRecipe(composition, conversationId, bytes, sourceId, summary, title);
        if (!self)
            co_return;
        _documentId = bound.boundArtifact.artifactId;
        if (!_closed) {
            if (ArtifactPanelController* panel = _services.panel())
                panel->applyVideoDerivedVersion(bound.boundArtifact, conversationId, sourceId);
            update(&VideoScenesState::dirty, false);
            _services.dialogs.presenter.success(QStringLiteral("Saved"));
        }
    } catch (...) {
        if (self && !self->_closed)
            _services.dialogs.presenter.error(QStringLiteral("Could not save"),
                VideoComposeService::friendlyMessage(std::current_exception()));
    }
    if (self) {
        _state.submission.set({});
        Q_EMIT changed();
    }
}

QCoro::Task<bool> VideoScenesViewModel::build()
{
    if (!state().canBuild() || !_composition)
        co_return false;
    VideoScenesState next = state();
    next.building = true;
    next.buildProgress = std::nullopt;
    next.buildStage = QStringLiteral("Preparing");
    setState(std::move(next));
    QPointer<VideoScenesViewModel> self(this);
    const std::function<bool()> cancelled = [self] { return !self || self->_closed; };
    const std::function<void(QString, std::optional<double>)> onPhase
        = [self](QString label, std::optional<double> progress) {
              if (!self || self->_closed)
                  return;
              VideoScenesState phase = self->state();
              phase.buildStage = std::move(label);
              phase.buildProgress = progress;
              self->setState(std::move(phase));
          };
    const std::function<void(BoundArtifact, std::optional<QString>, QString)> applied
        = _services.derivedVersionApplier();
    const Json composition = *_composition;
    const std::optional<QString> conversationId = _args.conversationId;
    const QString documentId = _documentId;
    const QString title = _args.title;
    bool built = false;
    try {
        const BoundArtifact version = co_await _compose.buildVideo(
            composition, conversationId, documentId, cancelled, onPhase, title, std::nullopt, applied);
        if (!self)
            co_return false;
        _documentId = version.artifactId;
        if (!_closed) {
            update(&VideoScenesState::dirty, false);
            _services.dialogs.presenter.success(QStringLiteral("Video built"));
            built = true;
        }
    } catch (...) {
        if (self && !self->_closed)
            _services.dialogs.presenter.error(QStringLiteral("Could not build this video"),
                VideoComposeService::friendlyMessage(std::current_exception()));
    }
    if (!self)
        co_return false;
    VideoScenesState done = state();
    done.building = false;
    done.buildProgress = std::nullopt;
    done.buildStage = std::nullopt;
    setState(std::move(done));
    co_return built;
}

QCoro::Task<bool> VideoScenesViewModel::handleBack()
{
    if (!state().dirty)
        co_return true;
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Discard your changes?");
    question.body = QStringLiteral("You'll lose the reordering and trims you made.");
    question.confirmLabel = QStringLiteral("Discard");
    question.destructive = true;
    question.cancelLabel = QStringLiteral("Keep editing");
    const FeaturePresenter presenter = _services.dialogs.presenter;
    const std::optional<bool> answer = co_await presenter.ask(question);
    co_return answer.value_or(false);
}
