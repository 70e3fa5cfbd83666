#include "features/social/post_video_dialog.h"

#include "base/debug_print.h"
#include "data/artifacts/media_artifacts.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

PostVideoProgress::PostVideoProgress(MediaPlayerController* player, QWidget* parent)
    : KitWidget(parent)
    , _player(player)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize PostVideoProgress::sizeHint() const
{
    // Taller than the track so that it is easy to catch.
    return QSize(px(200), px(16));
}

QSize PostVideoProgress::minimumSizeHint() const
{
    return QSize(px(40), px(16));
}

qreal PostVideoProgress::playedFraction() const
{
    const auto [length, position] = artifact_viewers::playerLengthAndPosition(_player);
    return length > 0 ? qreal(position) / qreal(length) : 0.0;
}

QRectF PostVideoProgress::track() const
{
    const qreal thickness = pxf(4);
    return QRectF(0, (height() - thickness) / 2.0, width(), thickness);
}

void PostVideoProgress::seekTo(qreal x)
{
    if (!_player || _player->durationMs() <= 0 || width() <= 0)
        return;
    const qreal fraction = std::clamp(x / width(), 0.0, 1.0);
    _player->seek(qint64(fraction * qreal(_player->durationMs())));
    update();
}

void PostVideoProgress::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        seekTo(event->position().x());
}

void PostVideoProgress::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() & Qt::LeftButton)
        seekTo(event->position().x());
}

void PostVideoProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bar = track();
    const qreal radius = bar.height() / 2.0;
    QColor ground(AppTheme::inkOnFill);
    ground.setAlphaF(0.12);
    painter.setBrush(ground);
    painter.drawRoundedRect(bar, radius, radius);
    const qreal played = bar.width() * playedFraction();
    if (played > 0) {
        painter.setBrush(QColor(AppTheme::accent));
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), played, bar.height()), radius, radius);
    }
}

PostVideoControls::PostVideoControls(MediaPlayerController* player, QWidget* parent)
    : QWidget(parent)
    , _player(player)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    _progress = new PostVideoProgress(player);
    column->addWidget(_progress);
    auto row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 16);
    const TextSpec time { 12, 400, 0, 1.3 };
    _position = new KitLabel(QString(), time, fixedInk(AppTheme::inkOnFill, 0.7));
    _length = new KitLabel(QString(), time, fixedInk(AppTheme::inkOnFill, 0.7));
    _play = new ElegantIconButton(KitIcon::play, QStringLiteral("Play"), nullptr,
        ElegantIconButtonStyle { .size = 32, .glyph = 32, .overlay = KitOverlay::iconButton });
    _play->setOnDarkGround();
    connect(_play, &ElegantIconButton::activated, this, [this] {
        artifact_viewers::togglePlayback(_player);
        sync();
    });
    row->addStretch(1);
    row->addWidget(_position, 0, Qt::AlignVCenter);
    row->addWidget(_play, 0, Qt::AlignVCenter);
    row->addWidget(_length, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    if (_player)
        connect(_player, &MediaPlayerController::progressed, this, &PostVideoControls::sync);
    sync();
}

void PostVideoControls::sync()
{
    artifact_viewers::showPlayState(_play, _player);
    artifact_viewers::showPlayerTimes(_player, _position, _length);
    _progress->update();
}

PostVideoDialog::PostVideoDialog(const QString& videoUrl, QWidget* window)
    : QWidget(window)
    , _player(media_players::create(true, this))
{
    setFocusPolicy(Qt::StrongFocus);
    auto column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 16, 16, 24);
    auto top = new QHBoxLayout;
    top->addStretch(1);
    // The cross itself 16 from the top and right edges.
    auto close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"), nullptr,
        ElegantIconButtonStyle { .size = 28, .glyph = 28, .overlay = KitOverlay::iconButton });
    close->setOnDarkGround();
    connect(close, &ElegantIconButton::activated, this, [this] {
        Q_EMIT closed();
        deleteLater();
    });
    top->addWidget(close);
    column->addLayout(top);

    _centre = new QWidget;
    auto centre = new QVBoxLayout(_centre);
    centre->setContentsMargins(0, 0, 0, 0);
    _ring = new CircularLoader(nullptr, CircularLoaderStyle { 32, 3, AppTheme::inkOnFill, 1200 });
    centre->addWidget(_ring, 0, Qt::AlignCenter);
    _failure = new QWidget;
    auto failure = new QVBoxLayout(_failure);
    Zoom::setSpacing(_failure, failure, 8);
    failure->addWidget(
        new KitIconView(KitIcon::videoOff, 48, fixedInk(AppTheme::inkOnFill, 0.38)), 0, Qt::AlignHCenter);
    failure->addWidget(new KitLabel(QStringLiteral("Could not play video"), KitText::small,
                           fixedInk(AppTheme::inkOnFill, 0.54)),
        0, Qt::AlignHCenter);
    _failure->hide();
    centre->addWidget(_failure, 0, Qt::AlignCenter);
    column->addWidget(_centre, 1);

    _controls = new PostVideoControls(_player);
    _controls->hide();
    column->addWidget(_controls);

    if (!_player) {
        debugPrint(
            QStringLiteral("[PostCard] video init failed for ") + videoUrl + QStringLiteral(": no player"));
        setState(State::failed);
        return;
    }
    connect(_player, &MediaPlayerController::ready, this, [this] {
        _surface = _player->createVideoSurface(_centre);
        if (_surface)
            static_cast<QVBoxLayout*>(_centre->layout())->insertWidget(0, _surface, 1);
        setState(State::playing);
        _player->play();
    });
    connect(_player, &MediaPlayerController::failed, this, [this, videoUrl](const QString& error) {
        debugPrint(
            QStringLiteral("[PostCard] video init failed for ") + videoUrl + QStringLiteral(": ") + error);
        setState(State::failed);
    });
    _player->open(videoUrl);
}

PostVideoDialog* PostVideoDialog::open(QWidget* from, const QString& videoUrl)
{
    if (!from || videoUrl.isEmpty())
        return nullptr;
    QWidget* window = from->window();
    auto dialog = new PostVideoDialog(videoUrl, window);
    dialog->setGeometry(window->rect());
    dialog->show();
    dialog->raise();
    dialog->setFocus();
    return dialog;
}

void PostVideoDialog::setState(State state)
{
    _state = state;
    _ring->setVisible(state == State::loading);
    _failure->setVisible(state == State::failed);
    _controls->setVisible(state == State::playing);
    if (state == State::playing)
        _controls->sync();
}

void PostVideoDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closed();
        deleteLater();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PostVideoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(AppTheme::mediaGround));
}
