#include "features/notes/search_pause.h"

SearchPause::SearchPause(QObject* parent)
    : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(pauseMs);
    connect(&_timer, &QTimer::timeout, this, [this] { Q_EMIT elapsed(_text); });
}

void SearchPause::restart(const QString& text)
{
    _text = text;
    _timer.start();
}

void SearchPause::cancel()
{
    _timer.stop();
}
