#include "app/app_window.h"

#include "base/after_frame.h"
#include "config/brand_config.h"
#include "navigation/router_navigator.h"
#include "shell/window_back.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/screen_refresh.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

AppWindow::AppWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(BrandConfig::appName());
    Zoom::setMinimumSize(this, 360, 480);
    // The first size fits the screen the window opens on.
    QSize size(1280, 820);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95).expandedTo(minimumSize());
    resize(size);
    // The one back action of the window (the back keys, the mouse's back
    // button, every back arrow).
    WindowBack::install(this);
    _layout = new QStackedLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { update(); });
    _frameDue = new QTimer(this);
    _frameDue->setSingleShot(true);
    _frameDue->setTimerType(Qt::PreciseTimer);
    connect(_frameDue, &QTimer::timeout, this, [this] {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &request);
    });
}

// The widgets' repaints reach the window as one update request per turn of
// the event loop that found something to paint. A streamed reply, an
// animation and a blinking caret each turn it on a clock of its own, so the
// window would paint far more often than the screen shows a frame. Once the
// first page is on screen, a request that comes sooner than one refresh
// after the last painted frame (a repaint() too) waits for that refresh, and
// whatever is marked meanwhile is painted with it.
//
// A frame is painted with every layout settled. A change deep in the widget
// tree (a strip hidden, a field grown by a line) reaches the layouts above
// one level per turn of the event loop: each level, laid out, posts the
// request of the level above it. Painted as it is, a frame would show the
// levels done so far in their new geometry inside the old one of the rest (a
// column's content stretched into the column's old height). So the requests
// still queued are delivered first, and those they post in turn, as deep as
// a widget tree goes.
bool AppWindow::event(QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest)
        return QWidget::event(event);
    if (_contentPainted) {
        const qint64 refreshMs = screenRefreshMs(this);
        const qint64 since = _lastFrame.isValid() ? _lastFrame.elapsed() : refreshMs;
        if (since < refreshMs) {
            if (!_frameDue->isActive())
                _frameDue->start(int(refreshMs - since));
            return true;
        }
        _frameDue->stop();
        _lastFrame.start();
    }
    constexpr int deepestLayoutChain = 16;
    for (int level = 0; level < deepestLayoutChain; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return QWidget::event(event);
}

void AppWindow::setContent(QWidget* content)
{
    if (_content == content)
        return;
    if (_content) {
        _layout->removeWidget(_content);
        _content->deleteLater();
    }
    _content = content;
    if (_content) {
        _layout->addWidget(_content);
        _layout->setCurrentWidget(_content);
        announceNewSubtree(_content);
        if (!_contentPainted)
            _content->installEventFilter(this);
    }
}

void AppWindow::showWaiting()
{
    if (isWaiting())
        return;
    auto* waiting = new QWidget;
    waiting->setObjectName(QStringLiteral("StartupWaiting"));
    auto* column = new QVBoxLayout(waiting);
    column->addStretch(1);
    column->addWidget(new CircularLoader(waiting), 0, Qt::AlignHCenter);
    column->addStretch(1);
    setContent(waiting);
}

bool AppWindow::isWaiting() const
{
    return _content && _content->objectName() == QLatin1String("StartupWaiting");
}

void AppWindow::afterFirstFrame(QObject* context, std::function<void()> fn)
{
    if (_painted)
        afterFrame(context, std::move(fn));
    else
        connect(this, &AppWindow::firstFramePainted, context, std::move(fn), Qt::SingleShotConnection);
}

void AppWindow::afterContentFrame(QObject* context, std::function<void()> fn)
{
    if (_contentPainted)
        afterFrame(context, std::move(fn));
    else
        connect(this, &AppWindow::contentFramePainted, context, std::move(fn), Qt::SingleShotConnection);
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == _content && !_contentPainted && !isWaiting()) {
        _contentPainted = true;
        _content->removeEventFilter(this);
        // The frame is on screen once this paint has been flushed.
        afterFrame(this, [this] { Q_EMIT contentFramePainted(); });
    }
    return QWidget::eventFilter(watched, event);
}

void AppWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
    if (!_painted) {
        _painted = true;
        // The frame is on screen once this paint has been flushed.
        afterFrame(this, [this] { Q_EMIT firstFramePainted(); });
    }
}
