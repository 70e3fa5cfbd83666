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
#include <QPainter>
#include <QVBoxLayout>

PostVideoDialog::PostVideoDialog(const QString& videoUrl, QWidget* window)
    : QWidget(window)
    , _player(media_players::create(true, this))
{
    setFocusPolicy(Qt::StrongFocus);
    auto column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 16, 16, 24);
    auto top = new QHBoxLayout;
    top->addStretch(1);
    auto close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"));
    close->setActiveColour(QColor(AppTheme::inkOnFill));
    close->setActive(true);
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

    _transport = new MediaTransportBar;
    _transport->setPlayer(_player);
    _transport->hide();
    column->addWidget(_transport);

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
    connect(_player, &MediaPlayerController::progressed, _transport, &MediaTransportBar::sync);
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
    _transport->setVisible(state == State::playing);
    if (state == State::playing)
        _transport->sync();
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
