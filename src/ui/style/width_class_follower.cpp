#include "ui/style/width_class_follower.h"

#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace layout_breakpoint {
namespace {

class WidthClassFollower : public QObject {
public:
    WidthClassFollower(QWidget* widget, std::function<void()> apply, bool everyChange)
        : QObject(widget)
        , _widget(widget)
        , _apply(std::move(apply))
        , _everyChange(everyChange)
    {
        widget->installEventFilter(this);
        _last = of(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _widget) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                check();
            else if (event->type() == ZoomScope::changeEventType())
                QTimer::singleShot(0, this, [this] { check(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void check()
    {
        const LayoutBreakpoint now = of(_widget);
        if (_last == now && !_everyChange)
            return;
        _last = now;
        _apply();
    }

    QWidget* _widget;
    std::function<void()> _apply;
    bool _everyChange;
    std::optional<LayoutBreakpoint> _last;
};

} // namespace

void followWidthClass(QWidget* widget, std::function<void()> apply)
{
    if (widget && apply)
        new WidthClassFollower(widget, std::move(apply), false);
}

void followLayoutWidth(QWidget* widget, std::function<void()> apply)
{
    if (widget && apply)
        new WidthClassFollower(widget, std::move(apply), true);
}

} // namespace layout_breakpoint
