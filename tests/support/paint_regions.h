#pragma once

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

// Collects the regions the widgets it is installed on are asked to paint.
class PaintRegions : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

// The height the widget it is installed on has when it is next painted
// (-1 until then; `reset()` waits for the next paint again).
class FirstPaintHeight : public QObject {
public:
    int height = -1;
    void reset() { height = -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && height < 0 && watched->isWidgetType())
            height = static_cast<QWidget*>(watched)->height();
        return QObject::eventFilter(watched, event);
    }
};

// Whether what the screen shows of `window`, once the pending paints are
// done, equals a paint of the whole window from scratch: a partial repaint
// that left something stale fails it.
inline bool showsAFreshPaint(QWidget& window)
{
    QApplication::processEvents();
    const QImage shown
        = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.copy(window.rect()) == fresh.copy(window.rect());
}

// A page that paints itself magenta all over: where it shows through a
// widget that should have painted there, the screen kept stale pixels.
class MagentaPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::magenta); }
};

// What the screen shows of `window` now (its backing store as painted for
// the screen, not a fresh render), read at points of the widgets in it.
class ShownPixels {
public:
    explicit ShownPixels(QWidget& window)
        : _window(window)
        , _shot(window.screen()->grabWindow(window.winId()).toImage())
    { }

    QColor at(const QWidget* widget, QPoint point) const
    {
        return _shot.pixelColor(widget->mapTo(&_window, point) * _shot.devicePixelRatio());
    }

private:
    QWidget& _window;
    QImage _shot;
};
