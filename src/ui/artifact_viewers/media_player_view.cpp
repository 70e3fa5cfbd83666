#include "ui/artifact_viewers/media_player_view.h"

#include "base/async.h"
#include "data/artifacts/media_artifacts.h"
#include "platform/audio/media_module_api.h"
#include "ui/artifact_viewers/media_edit_view.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QSlider>
#include <QStackedLayout>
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
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':')
            + two(seconds % 60);
    return two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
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

MediaTransportBar::MediaTransportBar(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    _play = new TextActionButton(QStringLiteral("Pause"), this);
    _play->setIcon(KitIcon::play);
    connect(_play, &TextActionButton::activated, this, [this] {
        if (!_player)
            return;
        if (_player->isPlaying())
            _player->pause();
        else
            _player->play();
        sync();
    });
    _slider = new QSlider(Qt::Horizontal, this);
    connect(_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (_player)
            _player->seek(value);
    });
    _time = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
    row->addWidget(_play);
    row->addWidget(_slider, 1);
    row->addWidget(_time);
    _external = new ElegantIconButton(KitIcon::externalLink, QStringLiteral("Open externally"), this,
        ElegantIconButtonStyle { .size = 28, .glyph = 16 });
    _external->hide();
    connect(_external, &ElegantIconButton::activated, this, [this] { openExternally(); });
    row->addWidget(_external);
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

QString MediaTransportBar::timeText() const
{
    return _time->text();
}

void MediaTransportBar::sync()
{
    const bool playing = _player && _player->isPlaying();
    _play->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    // The kit draws no pause glyph: the label alone says it.
    _play->setIcon(playing ? KitIcon::none : KitIcon::play);
    const qint64 duration = _player ? _player->durationMs() : 0;
    const qint64 position = _player ? _player->positionMs() : 0;
    _slider->setRange(0, int(std::min<qint64>(duration, std::numeric_limits<int>::max())));
    if (!_slider->isSliderDown())
        _slider->setValue(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
    _time->setText(artifact_viewers::playerClockText(position) + QStringLiteral(" / ")
        + artifact_viewers::playerClockText(duration));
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

void MediaArtifactView::build(bool video)
{
    _stack = new QStackedLayout(this);
    _loading = new ViewerLoading(
        video ? QStringLiteral("Loading video…") : QStringLiteral("Loading audio…"), this);
    _stage = new QWidget(this);
    auto* column = new QVBoxLayout(_stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!video) {
        column->addStretch(1);
        auto* glyph = new ViewerMessage(KitIcon::circlePlay, _stage);
        glyph->setRetryVisible(false);
        column->addWidget(glyph, 1);
    }
    _transport = new MediaTransportBar(_stage);
    column->addWidget(_transport);
    if (video) {
        QPointer<VideoArtifact> shown = _video;
        _transport->setExternalAddress([shown] { return shown ? shown->currentUrl() : QString(); });
    }
    // Audio opens for editing from its player; video from the panel header.
    if (!video && _controller) {
        _edit = new AudioEditButton(_controller, _stage);
        _edit->setContentsMargins(12, 0, 12, 8);
        column->addWidget(_edit);
    }
    _error = new ViewerMessage(KitIcon::circlePlay, this);
    _error->setMessage(video ? QStringLiteral("Couldn't play video") : QStringLiteral("Couldn't play audio"));
    _error->setRetryVisible(false);
    _stack->addWidget(_loading);
    _stack->addWidget(_stage);
    _stack->addWidget(_error);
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
    _transport->setPlayer(player);
    if (failed && !_healing && !(_video && _video->isReloading())) {
        if (!_healAttempted
            && ((_refreshUrl && !_refreshUrl->isEmpty())
                || (_backendArtifactId && !_backendArtifactId->isEmpty()))) {
            heal();
            return;
        }
        _state = State::failed;
        _stack->setCurrentWidget(_error);
        return;
    }
    if (ready && !failed) {
        _healAttempted = false;
        _state = State::playing;
        _stack->setCurrentWidget(_stage);
        return;
    }
    _state = State::loading;
    _stack->setCurrentWidget(_loading);
}

void MediaArtifactView::heal()
{
    _healAttempted = true;
    _healing = true;
    _state = State::loading;
    _stack->setCurrentWidget(_loading);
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
