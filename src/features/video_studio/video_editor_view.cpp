#include "features/video_studio/video_editor_view.h"

#include "base/async.h"
#include "data/artifacts/document_format.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/media_artifacts.h"
#include "features/video_studio/video_editor_rails.h"
#include "features/video_studio/video_editor_stage.h"
#include "ui/artifact_viewers/audio_edit_controls.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace video_editor {

namespace {

constexpr qint64 kShortestSpanMs = 200;

double pixelOf(qint64 ms, qint64 durationMs, double width)
{
    return durationMs > 0 ? double(ms) / double(durationMs) * width : 0.0;
}

} // namespace

qint64 msAt(double x, double width, qint64 durationMs)
{
    if (width <= 0 || durationMs < 1)
        return 0;
    return std::clamp<qint64>(std::llround(x / width * double(durationMs)), 0, durationMs);
}

qint64 seekMs(const VideoEditParams& params, qint64 durationMs, double x, double width)
{
    const qint64 start = params.trimStartMs;
    const qint64 end = params.effectiveEndMs(durationMs);
    return std::clamp(msAt(x, width, durationMs), std::min(start, end), end);
}

qint64 draggedStartMs(const VideoEditParams& params, qint64 durationMs, double width, double dx)
{
    const qint64 highest = params.effectiveEndMs(durationMs) - kShortestSpanMs;
    if (highest < 0)
        return params.trimStartMs;
    const qint64 at = msAt(pixelOf(params.trimStartMs, durationMs, width) + dx, width, durationMs);
    return std::clamp<qint64>(at, 0, highest);
}

qint64 draggedEndMs(const VideoEditParams& params, qint64 durationMs, double width, double dx)
{
    const qint64 end = params.effectiveEndMs(durationMs);
    const qint64 lowest = params.trimStartMs + kShortestSpanMs;
    if (lowest > durationMs)
        return end;
    const qint64 at = msAt(pixelOf(end, durationMs, width) + dx, width, durationMs);
    return std::clamp<qint64>(at, lowest, durationMs);
}

QString clockText(const VideoEditParams& params, qint64 durationMs)
{
    return videoLengthText(params.trimStartMs) + QStringLiteral(" – ")
        + videoLengthText(params.effectiveEndMs(durationMs)) + QStringLiteral("   (")
        + videoLengthText(params.outputDurationMs(durationMs)) + QStringLiteral(" final)");
}

QString speedText(double speed)
{
    return QString::number(speed, 'f', 2) + QStringLiteral("×");
}

QString percentText(double value)
{
    return QString::number(std::lround(value * 100)) + QLatin1Char('%');
}

} // namespace video_editor

// The feature's resources are registered by hand (outside any namespace).
static void initVideoEditorResources()
{
    Q_INIT_RESOURCE(video_studio);
}

namespace {

// The editor's own glyphs (the feature's resources).
const QString kCropIcon = QStringLiteral(":/video_studio/icons/crop.svg");
const QString kRotateLeftIcon = QStringLiteral(":/video_studio/icons/rotate_left.svg");
const QString kRotateRightIcon = QStringLiteral(":/video_studio/icons/rotate_right.svg");
const QString kFlipHIcon = QStringLiteral(":/video_studio/icons/flip_horizontal.svg");
const QString kFlipVIcon = QStringLiteral(":/video_studio/icons/flip_vertical.svg");
const QString kMusicIcon = QStringLiteral(":/video_studio/icons/music.svg");
const QString kVolumeIcon = QStringLiteral(":/video_studio/icons/volume.svg");
const QString kSpeedIcon = QStringLiteral(":/video_studio/icons/speed.svg");
const QString kSizeIcon = QStringLiteral(":/video_studio/icons/size.svg");

// Narrower than this (at 100 % zoom) the controls take their narrow layout.
constexpr int kNarrowBelow = 600;

// A tool's label shows after the pointer has rested on it this long.
constexpr int kToolTipDelayMs = 500;
// The stage keeps at least this much height (at 100 % zoom) beside the tray.
constexpr int kLeastStageHeight = 160;

constexpr ElegantIconButtonStyle kToolStyle { .size = 40, .glyph = 20 };

// The build's progress: a thin bar in the media accent.
class BuildProgressBar : public QWidget {
public:
    explicit BuildProgressBar(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(ZoomScope::px(this, 4));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setValue(double value)
    {
        value = std::clamp(value, 0.0, 1.0);
        if (value == _value)
            return;
        _value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal r = height() / 2.0;
        p.setBrush(AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.10));
        p.drawRoundedRect(QRectF(rect()), r, r);
        p.setBrush(AppTheme::role(this, ThemeRoles::mediaAccent));
        p.drawRoundedRect(QRectF(0, 0, width() * _value, height()), r, r);
    }

private:
    double _value = 0.0;
};

ElegantIconButton* toolButton(const QString& icon, const QString& label, QWidget* parent)
{
    auto* button = new ElegantIconButton(icon, label, parent, kToolStyle);
    button->setActiveColour(AppTheme::role(parent, ThemeRoles::mediaAccent));
    KitTooltip::setDelay(button, kToolTipDelayMs);
    return button;
}

QString pickMusicFile(QWidget* parent)
{
    // The music folder when there is one, else the home folder (never the
    // folder the app happened to start in).
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString start = !music.isEmpty() && QDir(music).exists() ? music : QDir::homePath();
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Add music"), start,
        QStringLiteral("Audio (*.mp3 *.m4a *.aac *.wav *.ogg *.flac)"));
}

} // namespace

VideoEditorView::VideoEditorView(EditableVideoArtifact* video, ArtifactPanelController* controller,
    StudioDialogs dialogs, QString title, QWidget* parent)
    : QWidget(parent)
    , _video(video)
    , _controller(controller)
    , _dialogs(std::move(dialogs))
    , _title(std::move(title))
{
    initVideoEditorResources();
    _dialogs = _dialogs.orKitOver(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _stage = new VideoEditorStage(video, this);
    column->addWidget(_stage, 1);

    _tray = KitLayouts::plainScrollArea(new QScrollArea(this));
    _tray->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* content = new QWidget(_tray);
    content->setAutoFillBackground(false);
    auto* trayColumn = new QVBoxLayout(content);
    Zoom::setMargins(content, trayColumn, 16, 10, 16, 12);
    Zoom::setSpacing(content, trayColumn, 8);
    buildControls(trayColumn);
    _tray->setWidget(content);
    column->addWidget(_tray);
    // A row that shows or goes changes what the tray holds: fit it again
    // once the content has laid itself out.
    content->installEventFilter(this);

    if (_video) {
        connect(_video, &Artifact::changed, this, &VideoEditorView::sync);
        if (MediaPlayerController* player = _video->player())
            connect(player, &MediaPlayerController::progressed, this, &VideoEditorView::syncPlayer);
    }
    sync();
}

void VideoEditorView::buildControls(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();

    // Crop mode: one row.
    _cropRow = new QWidget(host);
    auto* cropRow = new QHBoxLayout(_cropRow);
    Zoom::setMargins(_cropRow, cropRow, 0, 0, 0, 0);
    Zoom::setSpacing(_cropRow, cropRow, 10);
    cropRow->addWidget(new KitLabel(QStringLiteral("Drag to choose what to keep"), KitText::small,
                           ink(&AppTheme::txtSecondary), _cropRow),
        1, Qt::AlignVCenter);
    _cropClear = new TextActionButton(QStringLiteral("Clear"), _cropRow);
    _cropDone = new PrimaryButton(QStringLiteral("Done"), _cropRow);
    cropRow->addWidget(_cropClear);
    cropRow->addWidget(_cropDone);
    connect(_cropClear, &TextActionButton::activated, this, [this] {
        if (!_video)
            return;
        _video->update(_video->params().withoutCrop());
        _video->setCropping(false);
    });
    connect(_cropDone, &PrimaryButton::activated, this, [this] {
        if (_video)
            _video->setCropping(false);
    });
    column->addWidget(_cropRow);

    _controls = new QWidget(host);
    auto* controls = new QVBoxLayout(_controls);
    Zoom::setMargins(_controls, controls, 0, 0, 0, 0);
    Zoom::setSpacing(_controls, controls, 8);
    column->addWidget(_controls);

    _trim = new WaveformTrimBar(_controls, TrimBarLook::video());
    controls->addWidget(_trim);
    connect(_trim, &WaveformTrimBar::seekRequested, this, [this](double x, double width) {
        if (_video && _video->player())
            _video->player()->seek(
                video_editor::seekMs(_video->params(), _video->sourceInfo().durationMs, x, width));
    });
    connect(_trim, &WaveformTrimBar::startDragged, this, [this](double dx, double width) {
        if (_video)
            _video->setTrim(
                video_editor::draggedStartMs(_video->params(), _video->sourceInfo().durationMs, width, dx),
                std::nullopt);
    });
    connect(_trim, &WaveformTrimBar::endDragged, this, [this](double dx, double width) {
        if (_video)
            _video->setTrim(std::nullopt,
                video_editor::draggedEndMs(_video->params(), _video->sourceInfo().durationMs, width, dx));
    });

    _transport = new QGridLayout;
    _transport->setHorizontalSpacing(ZoomScope::px(_controls, 10));
    _transport->setVerticalSpacing(ZoomScope::px(_controls, 4));
    _play = new TextActionButton(QStringLiteral("Play"), _controls);
    _play->setIcon(KitIcon::play);
    connect(_play, &TextActionButton::activated, this, &VideoEditorView::togglePlay);
    _clock = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), _controls);
    _clock->setMaxLines(1);
    _reset = new TextActionButton(QStringLiteral("Reset"), _controls);
    _reset->setIcon(KitIcon::refresh);
    connect(_reset, &TextActionButton::activated, this, [this] {
        if (_video)
            _video->resetAll();
    });
    _done = new TextActionButton(QStringLiteral("Done"), _controls);
    _done->setIcon(KitIcon::check);
    connect(_done, &TextActionButton::activated, this, &VideoEditorView::finish);
    _transport->addWidget(_play, 0, 0);
    _transport->addWidget(_clock, 0, 1, Qt::AlignVCenter);
    _transport->addWidget(_reset, 0, 2);
    _transport->addWidget(_done, 0, 3);
    _transport->setColumnStretch(1, 1);
    controls->addLayout(_transport);
    controls->addWidget(new ElegantDivider(0.08, _controls));

    auto* tools = new QHBoxLayout;
    Zoom::setSpacing(_controls, tools, 6);
    _cropTool = toolButton(kCropIcon, QStringLiteral("Crop"), _controls);
    _rotateLeft = toolButton(kRotateLeftIcon, QStringLiteral("Rotate left"), _controls);
    _rotateRight = toolButton(kRotateRightIcon, QStringLiteral("Rotate right"), _controls);
    _flipH = toolButton(kFlipHIcon, QStringLiteral("Flip horizontally"), _controls);
    _flipV = toolButton(kFlipVIcon, QStringLiteral("Flip vertically"), _controls);
    connect(_cropTool, &ElegantIconButton::activated, this, [this] {
        if (_video)
            _video->setCropping(true);
    });
    connect(_rotateLeft, &ElegantIconButton::activated, this, [this] {
        if (_video)
            _video->rotate(false);
    });
    connect(_rotateRight, &ElegantIconButton::activated, this, [this] {
        if (_video)
            _video->rotate(true);
    });
    connect(_flipH, &ElegantIconButton::activated, this, [this] {
        if (_video)
            _video->toggleFlipH();
    });
    connect(_flipV, &ElegantIconButton::activated, this, [this] {
        if (_video)
            _video->toggleFlipV();
    });
    for (ElegantIconButton* tool : { _cropTool, _rotateLeft, _rotateRight, _flipH, _flipV })
        tools->addWidget(tool);
    tools->addStretch(1);
    controls->addLayout(tools);

    _speed = new MediaSliderRow(kSpeedIcon, QStringLiteral("Speed"), false, _controls);
    _size = new MediaSliderRow(kSizeIcon, QStringLiteral("Size"), false, _controls);
    // The keys move speed by 0.05×, size and volumes by 5 %.
    _speed->setKeySteps(0.05, 0.25);
    _size->setKeySteps(0.05, 0.1);
    connect(_speed, &MediaSliderRow::moved, this, [this](double value) {
        if (_video)
            _video->setSpeed(value);
    });
    connect(_size, &MediaSliderRow::moved, this, [this](double value) {
        if (!_video)
            return;
        VideoEditParams next = _video->params();
        next.scale = value;
        _video->update(next);
    });
    controls->addWidget(_speed);
    controls->addWidget(_size);
    controls->addWidget(new ElegantDivider(0.08, _controls));

    auto* audioHead = new QHBoxLayout;
    audioHead->addWidget(
        new KitLabel(QStringLiteral("Audio"), KitText::subtitle, ink(&AppTheme::txtPrimary), _controls), 1,
        Qt::AlignVCenter);
    _addMusic = new TextActionButton(QStringLiteral("Add music"), _controls);
    _addMusic->setIcon(KitIcon::plus);
    connect(_addMusic, &TextActionButton::activated, this, &VideoEditorView::addMusic);
    audioHead->addWidget(_addMusic);
    controls->addLayout(audioHead);
    _original = new MediaSliderRow(kVolumeIcon, QStringLiteral("Original"), false, _controls);
    _original->setKeySteps(0.05, 0.25);
    connect(_original, &MediaSliderRow::moved, this, [this](double value) {
        if (_video)
            _video->setOriginalVolume(value);
    });
    controls->addWidget(_original);
    _noSound = new KitLabel(QStringLiteral("This video has no sound of its own."), KitText::small,
        ink(&AppTheme::txtSecondary), _controls);
    controls->addWidget(_noSound);
    _musicColumn = new QVBoxLayout;
    Zoom::setSpacing(_controls, _musicColumn, 8);
    controls->addLayout(_musicColumn);

    _exportRow = new QHBoxLayout;
    Zoom::setSpacing(_controls, _exportRow, 12);
    auto* exportText = new QVBoxLayout;
    Zoom::setSpacing(_controls, exportText, 6);
    _exportText = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), _controls);
    _progress = new BuildProgressBar(_controls);
    exportText->addWidget(_exportText);
    exportText->addWidget(_progress);
    _exportRow->addLayout(exportText, 1);
    _cancel = new TextActionButton(QStringLiteral("Cancel"), _controls);
    connect(_cancel, &TextActionButton::activated, this, [this] {
        if (_video)
            _video->cancelExport();
    });
    _build = new PrimaryButton(QStringLiteral("Build video"), _controls);
    connect(_build, &PrimaryButton::activated, this, [this] {
        if (_video)
            runDetached(_video->exportVideo(false));
    });
    _exportRow->addWidget(_cancel, 0, Qt::AlignVCenter);
    _exportRow->addWidget(_build, 0, Qt::AlignVCenter);
    controls->addLayout(_exportRow);
}

bool VideoEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && _tray && watched == _tray->widget())
        QMetaObject::invokeMethod(this, &VideoEditorView::fitTray, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void VideoEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setNarrow(width() < ZoomScope::px(this, kNarrowBelow));
    fitTray();
}

// The tray takes the height of its content, leaving the stage at least its
// least height; only what is left over for the tray beyond that scrolls.
void VideoEditorView::fitTray()
{
    QWidget* content = _tray->widget();
    content->layout()->activate();
    const int wanted = std::max({ content->heightForWidth(_tray->viewport()->width()),
                           content->sizeHint().height(), content->minimumSizeHint().height() })
        + 2;
    const int room = std::max(0, height() - ZoomScope::px(this, kLeastStageHeight));
    _tray->setMaximumHeight(wanted);
    _tray->setMinimumHeight(std::min(wanted, room));
}

QList<MediaSliderRow*> VideoEditorView::sliderRows() const
{
    QList<MediaSliderRow*> rows { _speed, _size, _original };
    for (MediaSliderRow* row : _musicRows)
        rows << row;
    return rows;
}

void VideoEditorView::setNarrow(bool narrow)
{
    if (narrow == _narrow)
        return;
    _narrow = narrow;
    _transport->removeWidget(_clock);
    _transport->removeWidget(_reset);
    _transport->removeWidget(_done);
    // Narrow: the play button and the clock, then "Reset" and "Done" at the
    // right of a second line.
    _transport->addWidget(_clock, 0, 1, 1, narrow ? 3 : 1, Qt::AlignVCenter);
    _transport->addWidget(_reset, narrow ? 1 : 0, 2);
    _transport->addWidget(_done, narrow ? 1 : 0, 3);
    _exportRow->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _exportRow->setAlignment(_build, narrow ? Qt::AlignRight : Qt::AlignVCenter);
    _exportRow->setAlignment(_cancel, narrow ? Qt::AlignRight : Qt::AlignVCenter);
    for (MediaSliderRow* row : sliderRows())
        row->setStacked(narrow);
    sync();
}

QString VideoEditorView::clockText() const
{
    return _clock->text();
}

QStringList VideoEditorView::musicRowOrder() const
{
    QStringList order;
    for (int i = 0; i < _musicColumn->count(); ++i) {
        QWidget* row = _musicColumn->itemAt(i)->widget();
        for (auto it = _musicRows.cbegin(); it != _musicRows.cend(); ++it) {
            if (it.value() == row)
                order << it.key();
        }
    }
    return order;
}

QString VideoEditorView::exportText() const
{
    return _exportText->text();
}

void VideoEditorView::sync()
{
    if (!_video)
        return;
    const VideoEditParams& params = _video->params();
    const qint64 duration = _video->sourceInfo().durationMs;
    const bool busy = _video->renderPhase() == VideoRenderPhase::rendering;
    const bool cropping = _video->isCropping();
    _cropRow->setVisible(cropping);
    _controls->setVisible(!cropping);

    _trim->setVisible(duration >= 1);
    _trim->setState(nullptr, duration,
        duration > 0 ? std::clamp(double(params.trimStartMs) / double(duration), 0.0, 1.0) : 0.0,
        duration > 0 ? double(params.effectiveEndMs(duration)) / double(duration) : 1.0);
    _clock->setText(video_editor::clockText(params, duration));
    _reset->setVisible(!params.isIdentity(duration));
    _reset->setEnabled(!busy);
    _done->setEnabled(!busy && !_closing);

    _cropTool->setActive(params.hasCrop());
    _flipH->setActive(params.flipH);
    _flipV->setActive(params.flipV);

    _speed->setState(0.5, 2.0, params.speed, video_editor::speedText(params.speed));
    _size->setState(0.1, 1.0, params.scale, video_editor::percentText(params.scale));
    _addMusic->setEnabled(!busy);
    const bool hasSound = _video->sourceInfo().hasAudio;
    _original->setVisible(hasSound);
    _noSound->setVisible(!hasSound);
    _original->setState(0.0, 2.0, params.originalVolume, video_editor::percentText(params.originalVolume));
    syncMusic();

    switch (_video->renderPhase()) {
    case VideoRenderPhase::rendering:
        _exportText->setInk(ink(&AppTheme::txtSecondary));
        _exportText->setText(QStringLiteral("Putting your video together… ")
            + QString::number(std::lround(_video->renderProgress() * 100)) + QLatin1Char('%'));
        static_cast<BuildProgressBar*>(_progress)->setValue(_video->renderProgress());
        break;
    case VideoRenderPhase::error:
        _exportText->setInk(fixedInk(AppTheme::role(this, ThemeRoles::warning).rgba()));
        _exportText->setText(_video->renderError().value_or(QStringLiteral("That didn't work.")));
        break;
    case VideoRenderPhase::done:
        _exportText->setInk(ink(&AppTheme::txtSecondary));
        _exportText->setText(QStringLiteral("Ready. Use \"Save as new document\" to keep it."));
        break;
    case VideoRenderPhase::idle:
        _exportText->setInk(ink(&AppTheme::txtSecondary));
        _exportText->setText(
            QStringLiteral("The preview shows the trim, rotation and speed. Cropping, size and "
                           "music are applied when you build the video."));
        break;
    }
    const VideoRenderPhase phase = _video->renderPhase();
    _progress->setVisible(phase == VideoRenderPhase::rendering);
    _cancel->setVisible(phase == VideoRenderPhase::rendering);
    _build->setVisible(phase == VideoRenderPhase::idle || phase == VideoRenderPhase::error);
    _build->setText(
        phase == VideoRenderPhase::error ? QStringLiteral("Try again") : QStringLiteral("Build video"));
    _build->setEnabled(phase == VideoRenderPhase::error || _video->isDirty());
    syncPlayer();
    // The tray is as tall as what it shows, so the stage gets the rest.
    fitTray();
}

void VideoEditorView::syncMusic()
{
    const QList<VideoAudioTrack>& tracks = _video->params().musicTracks;
    QStringList ids;
    for (const VideoAudioTrack& track : tracks)
        ids << track.id;
    // Rows of tracks that went are dropped; the others keep their widget.
    for (auto it = _musicRows.begin(); it != _musicRows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        _musicColumn->removeWidget(it.value());
        it = _musicRows.erase(it);
    }
    for (int i = 0; i < tracks.size(); ++i) {
        const VideoAudioTrack& track = tracks[i];
        MediaSliderRow* row = _musicRows.value(track.id);
        if (!row) {
            row = new MediaSliderRow(kMusicIcon, track.name, true, _controls);
            row->setKeySteps(0.05, 0.25);
            row->setStacked(_narrow);
            const QString id = track.id;
            connect(row, &MediaSliderRow::moved, this, [this, id](double value) {
                if (_video)
                    _video->setMusicVolume(id, value);
            });
            connect(row, &MediaSliderRow::removeRequested, this, [this, id] {
                if (_video)
                    _video->removeMusicTrack(id);
            });
            _musicRows.insert(track.id, row);
        }
        if (_musicColumn->indexOf(row) != i) {
            _musicColumn->removeWidget(row);
            _musicColumn->insertWidget(i, row);
        }
        row->setLabel(track.name);
        row->setState(0.0, 2.0, track.volume, video_editor::percentText(track.volume));
    }
}

void VideoEditorView::syncPlayer()
{
    if (!_video)
        return;
    MediaPlayerController* player = _video->player();
    const bool playing = player && player->isPlaying();
    _play->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    _play->setEnabled(player && _video->isPlayerReady());
    const qint64 duration = _video->sourceInfo().durationMs;
    if (player && duration > 0)
        _trim->setPlayhead(double(player->positionMs()) / double(duration));
    else
        _trim->setPlayhead(std::nullopt);
}

void VideoEditorView::togglePlay()
{
    MediaPlayerController* player = _video ? _video->player() : nullptr;
    if (!player)
        return;
    if (player->isPlaying()) {
        player->pause();
    } else {
        const VideoEditParams& params = _video->params();
        const qint64 position = player->positionMs();
        if (position < params.trimStartMs
            || position >= params.effectiveEndMs(_video->sourceInfo().durationMs))
            player->seek(params.trimStartMs);
        player->play();
    }
    syncPlayer();
}

void VideoEditorView::addMusic()
{
    if (!_video || _video->renderPhase() == VideoRenderPhase::rendering)
        return;
    const QPointer<VideoEditorView> self(this);
    const QString path = _pickMusic ? _pickMusic(this) : pickMusicFile(this);
    if (!self || path.isEmpty() || !isVisible() || !_video)
        return;
    _video->addMusicTrack(QFileInfo(path).fileName(), path);
}

void VideoEditorView::finish()
{
    if (!_video || _closing)
        return;
    if (!_video->isDirty()) {
        if (_controller)
            _controller->exitVideoEditMode();
        return;
    }
    _closing = true;
    sync();
    runDetached([](QPointer<VideoEditorView> self) -> QCoro::Task<> {
        const std::optional<UnsavedChangesChoice> choice = co_await self->_dialogs.askUnsaved(
            QStringLiteral("Your changes to this video haven't been saved. Save a copy before leaving?"));
        if (!self)
            co_return;
        QPointer<ArtifactPanelController> controller = self->_controller;
        if (choice == UnsavedChangesChoice::discard) {
            self->_closing = false;
            // Settled here, so the page's own leave check has nothing left to ask.
            if (self->_video) {
                self->_video->resetAll();
                self->_video->markClean();
            }
            if (controller)
                controller->exitVideoEditMode();
            co_return;
        }
        if (choice != UnsavedChangesChoice::save || !controller) {
            self->_closing = false;
            self->sync();
            co_return;
        }
        const FeaturePresenter presenter = self->_dialogs.presenter;
        QPointer<EditableArtifact> artifact = self->_video.data();
        const QString title = self->_title;
        std::optional<QString> failure;
        QString name;
        try {
            name = co_await controller->saveArtifactAsNewDocument(artifact, DocumentFormat::video, title);
        } catch (...) {
            failure = viewerErrorMessage(std::current_exception());
        }
        if (!self)
            co_return;
        self->_closing = false;
        if (failure) {
            presenter.error(QStringLiteral("Could not save a copy"), *failure);
            self->sync();
            co_return;
        }
        presenter.success(
            QStringLiteral("Saved as new document"), name + QStringLiteral(" was added to your library."));
        if (self->_video)
            self->_video->markClean();
        if (controller)
            controller->exitVideoEditMode();
    }(this));
}
