#include "ui/kit/kit_layouts.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHash>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace KitLayouts {

void setShown(QWidget* widget, bool shown)
{
    if (!shown) {
        widget->hide();
    } else if (widget->parentWidget()) {
        widget->show();
    } else if (widget->isHidden()) {
        // Hidden by an earlier call: no longer on purpose, so that it shows
        // with its page.
        widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
}

QWidget* firstTabStopAfter(QWidget* from, const QWidget* root)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from)
            && w->isEnabled() && !w->focusProxy())
            return w;
    }
    return nullptr;
}

QScrollArea* plainScrollArea(QScrollArea* area)
{
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    return area;
}

void clear(QLayout* layout, Removal removal)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (removal == Removal::later) {
                // It may be the sender of what rebuilt the page: out of the
                // tree now, deleted once the event has returned.
                widget->hide();
                widget->setParent(nullptr);
                widget->deleteLater();
            } else {
                delete widget;
            }
        }
        if (QLayout* nested = item->layout()) {
            clear(nested, removal);
            delete nested; // the nested layout is its own item
            continue;
        }
        delete item;
    }
}

namespace {

QStringList namesBelow(const QWidget* root, const QWidget* widget)
{
    QStringList names;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    }
    return names;
}

} // namespace

namespace {

// Kept on the root while the focus stands on a stand-in for its first place:
// the stand-in (the widget the focus was given to), then the first place,
// then the places after it.
const char* const standInProperty = "kitFocusStandIn";

QList<QStringList> placesAfter(const QWidget* root, QWidget* focused)
{
    QList<QStringList> places;
    for (QWidget* w = focused->nextInFocusChain(); w && w != focused && places.size() < 8;
         w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w))
            break; // past the root's own controls
        if (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty())
            continue;
        const QStringList place = namesBelow(root, w);
        if (!places.contains(place))
            places << place;
    }
    return places;
}

} // namespace

namespace {

class RowsStillUnder : public QObject {
public:
    explicit RowsStillUnder(QAbstractScrollArea* list)
        : QObject(list)
        , _list(list)
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Resize && event->type() != QEvent::Show)
            return false;
        QWidget* port = _list->viewport();
        const int top = port->mapTo(port->window(), QPoint()).y();
        const int moved = _top ? top - *_top : 0;
        _top = top;
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->oldSize().isValid() && resize->oldSize().width() != resize->size().width())
                _widthChanged.start();
        }
        // Only for a move that comes of the list's new width (what is above
        // it wraps as it narrows, over the frames that follow), and only for
        // the row under the pointer: the deck coming in as the page loads, or
        // a panel of it opened, moves the list as before.
        const bool reflow = _widthChanged.isValid() && _widthChanged.elapsed() < reflowMs;
        if (moved == 0 || !reflow || !port->isVisible() || !port->underMouse())
            return false;
        QScrollBar* bar = _list->verticalScrollBar();
        const int target = bar->value() + moved;
        bar->setValue(target);
        // The list's range follows its shorter viewport a moment later.
        if (bar->value() != target) {
            QPointer<QScrollBar> later(bar);
            QTimer::singleShot(0, bar, [later, target] {
                if (later)
                    later->setValue(target);
            });
        }
        return false;
    }

private:
    static constexpr qint64 reflowMs = 500;
    QAbstractScrollArea* _list;
    std::optional<int> _top;
    QElapsedTimer _widthChanged;
};

} // namespace

void keepRowsStillUnderPointer(QAbstractScrollArea* list)
{
    if (list)
        new RowsStillUnder(list);
}

FocusPlace::FocusPlace(QWidget* root)
    : _root(root)
{
    QWidget* focused = QApplication::focusWidget();
    if (!root || !focused || !root->isAncestorOf(focused) || focused->objectName().isEmpty())
        return;
    _path = namesBelow(root, focused);
    _next = placesAfter(root, focused);
    const QVariantList standIn = root->property(standInProperty).toList();
    if (standIn.size() >= 2 && standIn.first().value<QPointer<QWidget>>() == focused) {
        QList<QStringList> first;
        for (const QVariant& place : standIn.mid(1))
            first << place.toStringList();
        _path = first.takeFirst();
        _next = first;
    }
}

namespace {

// The widget at `path` under `root`; null when none is there.
QWidget* widgetAt(QWidget* root, const QStringList& path)
{
    for (QWidget* candidate : root->findChildren<QWidget*>(path.last())) {
        if (namesBelow(root, candidate) == path)
            return candidate;
    }
    return nullptr;
}

// Focuses the widget at `path` under `root`, else the first of `next` that
// takes the focus. Widgets added to a shown layout show on a later turn of
// the event loop, so one still hidden is waited for, a few turns at most.
void focusAt(
    const QPointer<QWidget>& root, const QStringList& path, const QList<QStringList>& next, int turnsLeft)
{
    if (!root || !root->isVisible())
        return;
    QList<QStringList> places { path };
    places << next;
    for (const QStringList& place : std::as_const(places)) {
        QWidget* widget = widgetAt(root, place);
        if (!widget || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (!widget->isVisible()) {
            if (turnsLeft > 0) {
                QTimer::singleShot(0, root.data(),
                    [root, path, next, turnsLeft] { focusAt(root, path, next, turnsLeft - 1); });
                return;
            }
            continue;
        }
        // A widget in another place, or one in the same place that only
        // holds the focus (a spinner where its button was), stands in: the
        // next rebuild goes by the places taken before it, so the focus
        // moves on to the controls that followed the button.
        if (place == path && (widget->focusPolicy() & Qt::TabFocus)) {
            root->setProperty(standInProperty, QVariant());
        } else {
            // A guarded pointer: a later widget made at a deleted stand-in's
            // address is not taken for it.
            QVariantList kept { QVariant::fromValue(QPointer<QWidget>(widget)), path };
            for (const QStringList& after : next)
                kept << after;
            root->setProperty(standInProperty, kept);
        }
        // Tab focus: the ring shows when the keyboard was the last input.
        widget->setFocus(Qt::TabFocusReason);
        return;
    }
}

} // namespace

void orderTabsByBlock(const QList<QWidget*>& blocks)
{
    if (blocks.isEmpty() || !blocks.first())
        return;
    QWidget* window = blocks.first()->window();
    QList<QWidget*> chain; // the window's Tab stops in their current order
    QWidget* w = window;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
        w = w->nextInFocusChain();
    } while (w && w != window);
    QWidget* previous = nullptr;
    for (QWidget* block : blocks) {
        if (!block)
            continue;
        for (QWidget* stop : std::as_const(chain)) {
            if (stop != block && !block->isAncestorOf(stop))
                continue;
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

namespace {

// The Tab stops under a root in the order its layouts place them.
class LayoutTabWalk {
public:
    explicit LayoutTabWalk(QWidget* root)
    {
        QWidget* window = root->window();
        int index = 0;
        QWidget* w = window;
        do {
            _chainIndex.insert(w, index++);
            w = w->nextInFocusChain();
        } while (w && w != window);
        _window = window;
        visit(root);
    }
    const QList<QWidget*>& stops() const { return _stops; }

private:
    void visit(QWidget* widget)
    {
        if (_seen.contains(widget))
            return;
        _seen.insert(widget);
        if (widget->window() != _window)
            return; // a popup or dialog: its own order
        // The focused control takes its place too, Tab stop or not (a
        // spinner holding the focus while its action runs), so that the
        // stops after it are the ones shown after it.
        if ((widget->focusPolicy() & Qt::TabFocus) || widget == QApplication::focusWidget()) {
            _stops << widget;
            const QWidget* proxy = widget->focusProxy();
            if (proxy && widget->isAncestorOf(proxy))
                return; // a compound: it keeps its inner order
        }
        if (QLayout* layout = widget->layout())
            visitLayout(layout);
        QList<QWidget*> unplaced;
        for (QObject* child : widget->children()) {
            auto* childWidget = qobject_cast<QWidget*>(child);
            if (childWidget && !_seen.contains(childWidget) && !childWidget->isWindow())
                unplaced << childWidget;
        }
        std::stable_sort(unplaced.begin(), unplaced.end(), [this](const QWidget* a, const QWidget* b) {
            return _chainIndex.value(a, -1) < _chainIndex.value(b, -1);
        });
        for (QWidget* child : std::as_const(unplaced))
            visit(child);
    }

    void visitLayout(QLayout* layout)
    {
        QList<int> order;
        for (int i = 0; i < layout->count(); ++i)
            order << i;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            const auto cell = [grid](int i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                return std::pair { row, column };
            };
            std::stable_sort(order.begin(), order.end(), [&cell](int a, int b) { return cell(a) < cell(b); });
        }
        for (const int i : std::as_const(order)) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* widget = item->widget())
                visit(widget);
            else if (QLayout* nested = item->layout())
                visitLayout(nested);
        }
    }

    QWidget* _window = nullptr;
    QHash<const QWidget*, int> _chainIndex;
    QSet<const QWidget*> _seen;
    QList<QWidget*> _stops;
};

} // namespace

void orderTabsByLayout(QWidget* root)
{
    if (!root)
        return;
    const QList<QWidget*> stops = LayoutTabWalk(root).stops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void FocusPlace::restore() const
{
    if (_path.isEmpty() || !_root)
        return;
    QTimer::singleShot(
        0, _root.data(), [root = _root, path = _path, next = _next] { focusAt(root, path, next, 3); });
}

} // namespace KitLayouts
