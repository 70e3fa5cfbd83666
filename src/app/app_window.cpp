#include "app/app_window.h"

#include "config/brand_config.h"
#include "theme/app_theme.h"
#include "utils/after_frame.h"

#include <QPainter>
#include <QStackedLayout>

AppWindow::AppWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(BrandConfig::appName());
    setMinimumSize(360, 480);
    resize(1280, 820);
    _layout = new QStackedLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { update(); });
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
    if (_content)
        _layout->addWidget(_content);
}

void AppWindow::afterFirstFrame(QObject* context, std::function<void()> fn)
{
    if (_painted)
        afterFrame(context, std::move(fn));
    else
        connect(this, &AppWindow::firstFramePainted, context, std::move(fn), Qt::SingleShotConnection);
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
