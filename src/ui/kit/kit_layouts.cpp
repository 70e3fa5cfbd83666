#include "ui/kit/kit_layouts.h"

#include <QApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace KitLayouts {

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

FocusPlace::FocusPlace(QWidget* root)
    : _root(root)
{
    QWidget* focused = QApplication::focusWidget();
    if (!root || !focused || !root->isAncestorOf(focused) || focused->objectName().isEmpty())
        return;
    _path = namesBelow(root, focused);
    _next = placesAfter(root, focused);
    const QVariantList standIn = root->property(standInProperty).toList();
    if (standIn.size() >= 2 && standIn.first().value<quintptr>() == reinterpret_cast<quintptr>(focused)) {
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
        if (place == path) {
            root->setProperty(standInProperty, QVariant());
        } else {
            QVariantList kept { QVariant::fromValue(reinterpret_cast<quintptr>(widget)), path };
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

void FocusPlace::restore() const
{
    if (_path.isEmpty() || !_root)
        return;
    QTimer::singleShot(
        0, _root.data(), [root = _root, path = _path, next = _next] { focusAt(root, path, next, 3); });
}

} // namespace KitLayouts
