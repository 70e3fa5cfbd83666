#include "platform/hardware_keyboard.h"

#include "base/soft_assert.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

HardwareKeyboard::HardwareKeyboard() = default;

HardwareKeyboard& HardwareKeyboard::instance()
{
    static HardwareKeyboard* keyboard = new HardwareKeyboard();
    return *keyboard;
}

int HardwareKeyboard::addHandler(QObject* owner, Handler handler)
{
    VESK_ASSERT(owner && handler, return 0);
    if (!_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        _installed = true;
    }
    const int id = _nextId++;
    _handlers.push_back({ id, owner, std::move(handler) });
    connect(owner, &QObject::destroyed, this, [this, id] { removeHandler(id); });
    return id;
}

void HardwareKeyboard::removeHandler(int id)
{
    std::erase_if(_handlers, [id](const Entry& e) { return e.id == id; });
}

void HardwareKeyboard::removeHandlers(QObject* owner)
{
    std::erase_if(_handlers, [owner](const Entry& e) { return e.owner == owner; });
}

bool HardwareKeyboard::isControlPressed()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool HardwareKeyboard::offer(QKeyEvent* event)
{
    // A handler may add or remove handlers; the ones present when the key
    // arrived are asked, unless removed meanwhile.
    std::vector<int> ids;
    ids.reserve(_handlers.size());
    for (const Entry& e : _handlers)
        ids.push_back(e.id);
    bool consumed = false;
    for (const int id : ids) {
        const auto it
            = std::find_if(_handlers.begin(), _handlers.end(), [id](const Entry& e) { return e.id == id; });
        if (it == _handlers.end())
            continue;
        const Handler handler = it->handler;
        if (handler(event))
            consumed = true;
    }
    return consumed;
}

bool HardwareKeyboard::matches(const QKeyEvent* event) const
{
    return _delivery && _delivery->key == event->key() && _delivery->modifiers == event->modifiers()
        && _delivery->timestamp == event->timestamp() && _delivery->autoRepeat == event->isAutoRepeat()
        && _delivery->text == event->text();
}

void HardwareKeyboard::remember(const QKeyEvent* event, bool consumed, const QEvent* press)
{
    _delivery = Delivery { event->key(), event->modifiers(), event->timestamp(), event->isAutoRepeat(),
        event->text(), consumed, press };
    // Override, press and propagation are delivered within one turn of the
    // event loop; the next key press is a new one.
    if (!_clearScheduled) {
        _clearScheduled = true;
        QTimer::singleShot(0, this, [this] {
            _clearScheduled = false;
            _delivery.reset();
        });
    }
}

bool HardwareKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!matches(key)) {
            const bool consumed = offer(key);
            remember(key, consumed, nullptr);
        }
        if (_delivery && _delivery->consumed) {
            // Accepting the override keeps shortcuts from firing; the press
            // that follows is swallowed below.
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (matches(key) && (!_delivery->press || _delivery->press == event)) {
            _delivery->press = event;
            return _delivery->consumed;
        }
        const bool consumed = offer(key);
        remember(key, consumed, event);
        return consumed;
    }
    case QEvent::KeyRelease:
        if (_delivery && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            _delivery.reset();
        return false;
    default:
        return false;
    }
}
