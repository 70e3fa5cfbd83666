#include "ui/kit/focus_in_view.h"

#include "ui/style/zoom_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace {

// The room kept between a revealed control and the edge it comes to.
constexpr qreal revealMargin = 12;

std::function<QRect()>& coverSource()
{
    static std::function<QRect()> source;
    return source;
}

QList<QPointer<QWidget>>& floatingWidgets()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

// How far to scroll one axis so [low, high] lies inside [from, to] with
// `margin`; a span longer than the room shows from its start.
int scrollDelta(int low, int high, int from, int to, int margin)
{
    const int room = to - from - 2 * margin;
    if (low < from + margin || high - low > room)
        return low - (from + margin);
    if (high > to - margin)
        return high - (to - margin);
    return 0;
}

void revealIn(QAbstractScrollArea* area, QWidget* widget)
{
    QWidget* port = area->viewport();
    const QRect target(widget->mapTo(port, QPoint(0, 0)), widget->size());
    // An item view may scroll by items: it brings its own item into view.
    if (auto* view = qobject_cast<QAbstractItemView*>(area);
        view && view->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        if (const QModelIndex index = view->indexAt(target.center()); index.isValid())
            view->scrollTo(index);
        return;
    }
    const QRect clear = FocusInView::clearPart(area);
    if (clear.isEmpty())
        return;
    const int margin = std::min(ZoomScope::px(widget, revealMargin), clear.height() / 4);
    if (QScrollBar* bar = area->verticalScrollBar(); bar && bar->maximum() > bar->minimum()) {
        const int delta = scrollDelta(target.top(), target.bottom(), clear.top(), clear.bottom(), margin);
        if (delta != 0)
            bar->setValue(bar->value() + delta);
    }
    if (QScrollBar* bar = area->horizontalScrollBar(); bar && bar->maximum() > bar->minimum()) {
        const int side = std::min(ZoomScope::px(widget, revealMargin), clear.width() / 4);
        const int delta = scrollDelta(target.left(), target.right(), clear.left(), clear.right(), side);
        if (delta != 0)
            bar->setValue(bar->value() + delta);
    }
}

void revealFocused(QWidget* now)
{
    FocusInView::reveal(now);
    // Once more after the frame: a page that just rebuilt lays out late.
    QPointer<QWidget> focused(now);
    QTimer::singleShot(0, now, [focused] {
        if (!focused || !focused->hasFocus())
            return;
        // Laid out where it will show before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (focused && focused->hasFocus())
            FocusInView::reveal(focused);
    });
}

// Sees every focus that arrives: one the keyboard moved (Tab, Shift+Tab,
// the arrows of a group, Down from a search into its list: a Tab or Backtab
// focus while a key is being handled) is revealed; a click, a page's own
// setFocus() and the focus a new page is given as it opens scroll nothing.
class FocusWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            if (!_keyTurn) {
                _keyTurn = true;
                QTimer::singleShot(0, this, [this] { _keyTurn = false; });
            }
            return false;
        }
        if (event->type() != QEvent::FocusIn || !_keyTurn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget == QApplication::focusWidget())
            revealFocused(widget);
        return false;
    }

private:
    bool _keyTurn = false;
};

} // namespace

void FocusInView::install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    auto* watch = new FocusWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

void FocusInView::setCover(std::function<QRect()> cover)
{
    coverSource() = std::move(cover);
}

QRect FocusInView::cover()
{
    return coverSource() ? coverSource()() : QRect();
}

void FocusInView::addFloating(QWidget* floating)
{
    QList<QPointer<QWidget>>& widgets = floatingWidgets();
    widgets.removeAll(nullptr);
    if (floating && !widgets.contains(floating))
        widgets.append(floating);
}

QList<QRect> FocusInView::coveredParts()
{
    QList<QRect> parts;
    if (const QRect covered = cover(); !covered.isEmpty())
        parts << covered;
    for (const QPointer<QWidget>& floating : std::as_const(floatingWidgets())) {
        if (floating && floating->isVisible())
            parts << QRect(floating->mapToGlobal(QPoint(0, 0)), floating->size());
    }
    return parts;
}

QRect FocusInView::clearPart(const QAbstractScrollArea* area)
{
    const QWidget* port = area->viewport();
    QRect clear = port->rect();
    for (const QRect& covered : coveredParts()) {
        if (covered.isEmpty())
            continue;
        const QRect inPort(port->mapFromGlobal(covered.topLeft()), covered.size());
        // Only what lies over the viewport's foot takes room from it.
        if (inPort.intersects(clear) && inPort.top() > clear.top())
            clear.setBottom(inPort.top() - 1);
    }
    return clear;
}

void FocusInView::reveal(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(above);
        if (area && area->viewport()->isAncestorOf(widget))
            revealIn(area, widget);
        if (above->isWindow())
            break;
    }
}
