#include "ui/style/follow_theme.h"

#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// Calls its function when the watched widget's zoom may have changed and
// the factor differs from the one it last applied.
class ZoomFollower : public QObject {
public:
    ZoomFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget)
        , _widget(widget)
        , _apply(std::move(apply))
        , _applied(ZoomScope::factorAt(widget))
    {
        widget->installEventFilter(this);
        _apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _widget
            && (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show
                || event->type() == QEvent::ParentChange)) {
            const qreal factor = ZoomScope::factorAt(_widget);
            if (!qFuzzyCompare(factor, _applied)) {
                _applied = factor;
                _apply();
            }
        }
        return false;
    }

private:
    QWidget* _widget;
    std::function<void()> _apply;
    qreal _applied;
};

} // namespace

void followTheme(QWidget* widget, std::function<void()> apply)
{
    apply();
    QObject::connect(&ThemeController::instance(), &ThemeController::changed, widget, std::move(apply));
}

void followThemeInk(QWidget* widget, std::function<QColor(const QWidget*)> ink)
{
    followTheme(widget, [widget, ink = std::move(ink)] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, ink(widget));
        widget->setPalette(palette);
    });
}

void followZoom(QWidget* widget, std::function<void()> apply)
{
    new ZoomFollower(widget, std::move(apply));
}
