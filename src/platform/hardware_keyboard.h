#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

// Sees every key press and key repeat of the application before any widget
// or shortcut does (an event filter on the application object, installed
// with the first handler). Handlers are called in the order they were added,
// each at most once per key press; when any of them answers true the key is
// consumed: no widget receives it and no shortcut fires. Key releases are not
// offered. A handler is removed when its owner is destroyed or by
// removeHandlers().
class HardwareKeyboard : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent* event)>;

    static HardwareKeyboard& instance();

    // Returns an id for removeHandler(). `owner` must not be null.
    int addHandler(QObject* owner, Handler handler);
    void removeHandler(int id);
    void removeHandlers(QObject* owner);
    int handlerCount() const { return int(_handlers.size()); }

    // Whether a Control key is held down right now.
    static bool isControlPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HardwareKeyboard();

    // The key press being delivered: the shortcut override that precedes a
    // press and the press's propagation to parent widgets carry the same
    // key, so the handlers are asked only once.
    struct Delivery {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        bool autoRepeat = false;
        QString text;
        bool consumed = false;
        const QEvent* press = nullptr;
    };

    bool offer(QKeyEvent* event);
    bool matches(const QKeyEvent* event) const;
    void remember(const QKeyEvent* event, bool consumed, const QEvent* press);

    struct Entry {
        int id;
        QObject* owner;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    int _nextId = 1;
    bool _installed = false;
    std::optional<Delivery> _delivery;
    bool _clearScheduled = false;
};
