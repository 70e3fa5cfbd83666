#pragma once

#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

// What an awaited opener resolved to, filled in when it completes.
template<typename T> struct Outcome {
    bool done = false;
    T value {};
};

template<> struct Outcome<void> {
    bool done = false;
};

// Starts awaiting `task` in a detached coroutine and returns its outcome.
template<typename T> std::shared_ptr<Outcome<T>> watch(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Outcome<T>> o) -> QCoro::Task<> {
        if constexpr (std::is_void_v<T>) {
            co_await t;
        } else {
            o->value = co_await t;
        }
        o->done = true;
    }(std::move(task), outcome);
    return outcome;
}

// A shown top-level window of a given size, the context of the overlays.
class TestWindow : public QWidget {
public:
    explicit TestWindow(int width = 900, int height = 800)
    {
        resize(width, height);
        show();
        activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(this);
    }

    OverlayHost* host() { return OverlayHost::of(this); }
    OverlayEntry* top() { return host()->topEntry(); }
};

// Clicks the middle of a widget.
inline void clickWidget(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Clicks an entry's barrier at a point outside its surfaces.
inline void clickBarrier(OverlayEntry* entry, QPoint at = QPoint(5, 5))
{
    QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, at);
}

// A vertical mouse drag on `widget` that starts at `start` (in its
// coordinates). Positions are kept in screen terms, so a widget that moves
// with the drag does not feed its own movement back into it.
class DragGesture {
public:
    DragGesture(QWidget* widget, QPoint start)
        : _widget(widget)
        , _origin(widget->mapToGlobal(start))
    {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, start);
    }
    void moveTo(int dy)
    {
        _dy = dy;
        QTest::mouseMove(_widget, _widget->mapFromGlobal(_origin + QPoint(0, dy)), 5);
    }
    void release()
    {
        QTest::mouseRelease(
            _widget, Qt::LeftButton, Qt::NoModifier, _widget->mapFromGlobal(_origin + QPoint(0, _dy)));
    }

private:
    QWidget* _widget;
    QPoint _origin;
    int _dy = 0;
};

// Presses Esc where the keyboard focus is (the target when nothing has it).
inline void pressEscape(QWidget* fallback)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : fallback, Qt::Key_Escape);
}
