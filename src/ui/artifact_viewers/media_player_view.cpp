#include "ui/artifact_viewers/media_player_view.h"

#include "base/async.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/media_clock.h"
#include "platform/audio/media_module_api.h"
#include "ui/artifact_viewers/media_edit_view.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// QtMultimedia's player (from the multimedia module) behind the artifacts'
// interface. Without the module every open fails.
class QtMediaPlayerController : public MediaPlayerController {
public:
    QtMediaPlayerController(bool video, QObject* parent)
        : MediaPlayerController(parent)
        , _video(video)
    {
        const media_module::Api* media = media_module::api();
        if (!media)
            return;
        _player.reset(media->createPlayer());
        _player->onReady = [this] { Q_EMIT ready(); };
        _player->onFailed = [this](const QString& text) { Q_EMIT failed(text); };
        _player->onCompleted = [this] { Q_EMIT completed(); };
        _player->onProgressed = [this] { Q_EMIT progressed(); };
    }

    void open(const QString& url) override
    {
        if (_player)
            _player->open(url);
        else
            QTimer::singleShot(
                0, this, [this] { Q_EMIT failed(QStringLiteral("No media player available")); });
    }
    void play() override
    {
        if (_player)
            _player->play();
    }
    void pause() override
    {
        if (_player)
            _player->pause();
    }
    bool isPlaying() const override { return _player && _player->isPlaying(); }
    bool isBuffering() const override { return _player && _player->isBuffering(); }
    qint64 positionMs() const override { return _player ? _player->positionMs() : 0; }
    qint64 durationMs() const override { return _player ? _player->durationMs() : 0; }
    void seek(qint64 positionMs) override
    {
        if (_player)
            _player->seek(positionMs);
    }
    void setRate(double rate) override
    {
        if (_player)
            _player->setRate(rate);
    }
    void setVolume(double volume) override
    {
        if (_player)
            _player->setVolume(volume);
    }
    double aspectRatio() const override { return _player ? _player->aspectRatio() : 0.0; }
    QWidget* createVideoSurface(QWidget* parent) override
    {
        if (!_video || !_player)
            return nullptr;
        return _player->createVideoSurface(parent);
    }
    void setFrameListener(std::function<void(const QImage& frame)> listener) override
    {
        if (_video && _player)
            _player->setFrameListener(std::move(listener));
    }

private:
    bool _video;
    std::unique_ptr<media_module::Player> _player;
};

} // namespace

namespace artifact_viewers {

QString playerClockText(qint64 ms)
{
    return mediaClockText(ms / 1000, ClockMinutes::twoDigitsWithHours);
}

std::pair<qint64, qint64> playerLengthAndPosition(const MediaPlayerController* player)
{
    const qint64 length = player ? std::max<qint64>(0, player->durationMs()) : 0;
    const qint64 position = player ? std::clamp<qint64>(player->positionMs(), 0, length) : 0;
    return { length, position };
}

void togglePlayback(MediaPlayerController* player)
{
    if (!player)
        return;
    if (player->isPlaying())
        player->pause();
    else
        player->play();
}

void showPlayState(ElegantIconButton* button, const MediaPlayerController* player)
{
    const bool playing = player && player->isPlaying();
    button->setIcon(playing ? KitIcon::pause : KitIcon::play);
    button->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

void showPlayerTimes(const MediaPlayerController* player, KitLabel* position, KitLabel* length)
{
    const auto [lengthMs, positionMs] = playerLengthAndPosition(player);
    position->setText(playerClockText(positionMs));
    length->setText(playerClockText(lengthMs));
}

void installMediaPlayers()
{
    if (media_players::hasFactory())
        return;
    media_players::setFactory([](bool video, QObject* parent) -> MediaPlayerController* {
        return new QtMediaPlayerController(video, parent);
    });
}

} // namespace artifact_viewers

namespace {

// Shows `length` and `position` on `slider` (its maximum at least 1) unless
// the user holds it.
void showOnSlider(QSlider* slider, qint64 length, qint64 position)
{
    const int top = int(std::min<qint64>(std::max<qint64>(length, 1), std::numeric_limits<int>::max()));
    const QSignalBlocker blocker(slider);
    slider->setRange(0, top);
    if (!slider->isSliderDown())
        slider->setValue(int(std::min<qint64>(position, top)));
}

// A slider that seeks `owner`'s player (read at each move) while dragged.
template<typename Owner> QSlider* seekSlider(Owner* owner, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    QObject::connect(slider, &QSlider::sliderMoved, owner, [owner](int value) {
        if (MediaPlayerController* player = owner->player())
            player->seek(value);
    });
    return slider;
}

// The slider and the two times of a player (disabled while it has no length).
void showProgress(const MediaPlayerController* player, QSlider* slider, KitLabel* position, KitLabel* length)
{
    const auto [lengthMs, positionMs] = artifact_viewers::playerLengthAndPosition(player);
    showOnSlider(slider, lengthMs, positionMs);
    slider->setEnabled(lengthMs > 0);
    artifact_viewers::showPlayerTimes(player, position, length);
}

} // namespace

MediaTransportBar::MediaTransportBar(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 12, 4, 12, 6);
    column->setSpacing(0);
    _slider = seekSlider(this, this);
    column->addWidget(_slider);
    // Three equal columns keep the play button in the middle whatever the
    // widths of the times.
    auto* row = new QGridLayout;
    row->setContentsMargins(0, 0, 0, 0);
    followZoom(this, [this, row] { row->setHorizontalSpacing(ZoomScope::px(this, 8)); });
    _position = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::inkOnFill, 0.82), this);
    _length = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::inkOnFill, 0.82), this);
    _play = new ElegantIconButton(KitIcon::play, QStringLiteral("Play"), this,
        ElegantIconButtonStyle { .size = 36, .glyph = 20, .overlay = KitOverlay::iconButton });
    // The glyphs stand on the dark ground under the picture.
    _play->setOnDarkGround();
    connect(_play, &ElegantIconButton::activated, this, [this] {
        artifact_viewers::togglePlayback(_player);
        sync();
    });
    _external = new ElegantIconButton(KitIcon::externalLink, QStringLiteral("Open externally"), this,
        ElegantIconButtonStyle { .size = 28, .glyph = 16, .overlay = KitOverlay::iconButton });
    _external->setOnDarkGround();
    _external->hide();
    connect(_external, &ElegantIconButton::activated, this, [this] { openExternally(); });
    auto* right = new QHBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, right, 4);
    right->addStretch(1);
    right->addWidget(_length, 0, Qt::AlignVCenter);
    right->addWidget(_external, 0, Qt::AlignVCenter);
    row->addWidget(_position, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(_play, 0, 1, Qt::AlignCenter);
    row->addLayout(right, 0, 2);
    row->setColumnStretch(0, 1);
    row->setColumnStretch(1, 1);
    row->setColumnStretch(2, 1);
    column->addLayout(row);
    sync();
}

void MediaTransportBar::setExternalAddress(std::function<QString()> address)
{
    _address = std::move(address);
    _external->setVisible(bool(_address));
}

bool MediaTransportBar::openExternally()
{
    if (!_address)
        return false;
    const QUrl url(_address(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A local staging copy or any other scheme stays inside the app.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return _launcher ? _launcher(url) : QDesktopServices::openUrl(url);
}

void MediaTransportBar::setPlayer(MediaPlayerController* player)
{
    if (_player == player)
        return;
    if (_player)
        _player->disconnect(this);
    _player = player;
    if (_player)
        connect(_player, &MediaPlayerController::progressed, this, &MediaTransportBar::sync);
    sync();
}

MediaPlayerController* MediaTransportBar::player() const
{
    return _player;
}

QString MediaTransportBar::timeText() const
{
    return _position->text() + QStringLiteral(" / ") + _length->text();
}

void MediaTransportBar::sync()
{
    artifact_viewers::showPlayState(_play, _player);
    showProgress(_player, _slider, _position, _length);
}

PlayPauseCircle::PlayPauseCircle(QWidget* parent)
    : KitWidget(parent)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Play"));
    _spinner = new CircularLoader(this, CircularLoaderStyle { 22, 2.5, AppTheme::inkOnFill, 1200 });
    _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    setState(true, false);
}

QSize PlayPauseCircle::sizeHint() const
{
    return QSize(px(48), px(48));
}

void PlayPauseCircle::setState(bool loading, bool playing)
{
    _loading = loading;
    _playing = playing && !loading;
    _spinner->setVisible(loading);
    setToolTip(_playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    update();
}

void PlayPauseCircle::clicked()
{
    if (!_loading)
        Q_EMIT activated();
}

void PlayPauseCircle::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    const QSize spin = _spinner->sizeHint();
    _spinner->setGeometry(QRect(QPoint((width() - spin.width()) / 2, (height() - spin.height()) / 2), spin));
}

void PlayPauseCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const QRectF round((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::role(this, ThemeRoles::mediaAccent));
    p.drawEllipse(round);
    if (const qreal shade = KitOverlay::onAccent.opacity(isHovered(), isPressed()); shade > 0) {
        p.setBrush(AppTheme::withAlpha(QColor::fromRgba(AppTheme::mediaGround), shade));
        p.drawEllipse(round);
    }
    if (_loading)
        return;
    const qreal glyph = side * 0.46;
    // The play triangle looks centred a little right of the middle.
    const qreal nudge = _playing ? 0 : side * 0.03;
    KitIcons::paint(p,
        QRectF(round.center().x() - glyph / 2 + nudge, round.center().y() - glyph / 2, glyph, glyph),
        _playing ? KitIcon::pause : KitIcon::play, QColor::fromRgba(AppTheme::inkOnFill));
}

AudioPlayerCard::AudioPlayerCard(ArtifactPanelController* controller, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    Zoom::setMargins(this, outer, 16, 16, 16, 16);
    _card = new ElegantCard(this);
    Zoom::setMaximumWidth(_card, 480);
    _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(_card, 1, Qt::AlignVCenter);
    QVBoxLayout* body = _card->bodyLayout();
    Zoom::setSpacing(_card, body, 8);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(_card, row, 14);
    _circle = new PlayPauseCircle(_card);
    connect(_circle, &PlayPauseCircle::activated, this, [this] {
        if (_loading)
            return;
        artifact_viewers::togglePlayback(_player);
        sync();
    });
    row->addWidget(_circle, 0, Qt::AlignVCenter);
    auto* scrub = new QVBoxLayout;
    Zoom::setSpacing(_card, scrub, 2);
    _scrubber = seekSlider(this, _card);
    scrub->addWidget(_scrubber);
    auto* times = new QHBoxLayout;
    _position = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), _card);
    _length = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), _card);
    times->addWidget(_position);
    times->addStretch(1);
    times->addWidget(_length);
    scrub->addLayout(times);
    row->addLayout(scrub, 1);
    body->addLayout(row);
    if (controller) {
        _edit = new AudioEditButton(controller, _card);
        body->addWidget(_edit);
    }
    sync();
}

void AudioPlayerCard::setPlayer(MediaPlayerController* player, bool loading)
{
    _loading = loading;
    if (_player != player) {
        if (_player)
            _player->disconnect(this);
        _player = player;
        if (_player)
            connect(_player, &MediaPlayerController::progressed, this, &AudioPlayerCard::sync);
    }
    sync();
}

MediaPlayerController* AudioPlayerCard::player() const
{
    return _player;
}

void AudioPlayerCard::sync()
{
    // The circle spins while the audio loads and while it waits for data.
    _circle->setState(_loading || !_player || _player->isBuffering(), _player && _player->isPlaying());
    showProgress(_player, _scrubber, _position, _length);
}

MediaArtifactView::MediaArtifactView(VideoArtifact* video, ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl, QWidget* parent)
    : QWidget(parent)
    , _video(video)
    , _controller(controller)
    , _backendArtifactId(std::move(backendArtifactId))
    , _refreshUrl(std::move(refreshUrl))
{
    build(true);
    if (_video)
        connect(_video, &Artifact::changed, this, &MediaArtifactView::sync);
    sync();
}

MediaArtifactView::MediaArtifactView(AudioArtifact* audio, ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl, QWidget* parent)
    : QWidget(parent)
    , _audio(audio)
    , _controller(controller)
    , _backendArtifactId(std::move(backendArtifactId))
    , _refreshUrl(std::move(refreshUrl))
{
    build(false);
    if (_audio)
        connect(_audio, &Artifact::changed, this, &MediaArtifactView::sync);
    sync();
}

AudioEditButton* MediaArtifactView::editButton() const
{
    return _audioCard ? _audioCard->editButton() : nullptr;
}

void MediaArtifactView::build(bool video)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stage = new QWidget;
    auto* column = new QVBoxLayout(_stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (video) {
        // The picture stands on black, the controls under it.
        _stage->setAutoFillBackground(true);
        QPalette ground = _stage->palette();
        ground.setColor(QPalette::Window, QColor::fromRgba(AppTheme::mediaGround));
        _stage->setPalette(ground);
        _transport = new MediaTransportBar(_stage);
        column->addWidget(_transport);
        QPointer<VideoArtifact> shown = _video;
        _transport->setExternalAddress([shown] { return shown ? shown->currentUrl() : QString(); });
    } else {
        // Audio opens for editing from its card; video from the panel header.
        _audioCard = new AudioPlayerCard(_controller, _stage);
        column->addWidget(_audioCard, 1);
    }
    _faces = new LoadFaces(_stage, this);
    _faces->setLoadingFace(
        new ViewerLoading(video ? QStringLiteral("Loading video…") : QStringLiteral("Loading audio…")));
    // A failed player comes back with the artifact's next change; nothing to retry.
    _faces->setRetryLabel(QString());
    outer->addWidget(_faces);
}

void MediaArtifactView::sync()
{
    MediaPlayerController* player = _video ? _video->controller() : _audio ? _audio->player() : nullptr;
    const bool failed = _video ? _video->hasError() : _audio ? _audio->hasError() : true;
    const bool ready = _video ? _video->isReady() && !_video->isReloading()
                              : _audio && _audio->isReady() && !_audio->isReloading();
    if (_video && player && _surfaceFor != player) {
        delete _surface;
        _surface = player->createVideoSurface(_stage);
        _surfaceFor = player;
        if (_surface)
            static_cast<QVBoxLayout*>(_stage->layout())->insertWidget(0, _surface, 1);
    }
    if (_transport)
        _transport->setPlayer(player);
    if (_audioCard)
        _audioCard->setPlayer(player, !ready);
    if (failed && !_healing && !(_video && _video->isReloading())) {
        if (!_healAttempted
            && ((_refreshUrl && !_refreshUrl->isEmpty())
                || (_backendArtifactId && !_backendArtifactId->isEmpty()))) {
            heal();
            return;
        }
        _state = State::failed;
        _faces->setFailed(
            _video ? QStringLiteral("Couldn't play video") : QStringLiteral("Couldn't play audio"));
        return;
    }
    if (ready && !failed) {
        _healAttempted = false;
        _state = State::playing;
        _faces->showContent();
        return;
    }
    _state = State::loading;
    // The audio's card shows its own first load (the circle spins); a
    // renewal or a reload shows the loading view.
    const bool firstLoad = _audio && !failed && !_audio->isReloading();
    if (firstLoad)
        _faces->showContent();
    else
        _faces->setLoading();
}

void MediaArtifactView::heal()
{
    _healAttempted = true;
    _healing = true;
    _state = State::loading;
    _faces->setLoading();
    runDetached([](QPointer<MediaArtifactView> self) -> QCoro::Task<> {
        const std::optional<QString> fresh = co_await artifact_viewers::refreshArtifactUrl(
            self->_controller, self->_backendArtifactId, self->_refreshUrl);
        if (!self)
            co_return;
        self->_healing = false;
        if (fresh) {
            if (self->_video)
                self->_video->reloadFrom(*fresh);
            else if (self->_audio)
                self->_audio->reloadFrom(*fresh);
        }
        if (self)
            self->sync();
    }(this));
}
