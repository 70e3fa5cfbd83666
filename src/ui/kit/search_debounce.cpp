#include "ui/kit/search_debounce.h"

SearchDebounce::SearchDebounce(QObject* parent, int delayMs)
    : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(delayMs);
    connect(&_timer, &QTimer::timeout, this, &SearchDebounce::fire);
}

std::optional<QString> SearchDebounce::query() const
{
    if (_applied.isEmpty())
        return std::nullopt;
    return _applied;
}

void SearchDebounce::setText(const QString& text)
{
    _pending = text.trimmed();
    _timer.start();
}

void SearchDebounce::clearNow()
{
    _timer.stop();
    _pending.clear();
    if (_applied.isEmpty())
        return;
    _applied.clear();
    Q_EMIT searchApplied(_applied);
}

bool SearchDebounce::flush()
{
    if (!_timer.isActive())
        return false;
    _timer.stop();
    if (_pending == _applied)
        return false;
    _applied = _pending;
    return true;
}

void SearchDebounce::cancel()
{
    _timer.stop();
    _pending = _applied;
}

void SearchDebounce::fire()
{
    if (_pending == _applied)
        return;
    _applied = _pending;
    Q_EMIT searchApplied(_applied);
}
