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

FocusPlace::FocusPlace(QWidget* root)
    : _root(root)
{
    QWidget* focused = QApplication::focusWidget();
    if (root && focused && root->isAncestorOf(focused) && !focused->objectName().isEmpty())
        _path = namesBelow(root, focused);
}

namespace {

// Focuses the widget at `path` under `root`. Widgets added to a shown
// layout show on a later turn of the event loop, so one still hidden is
// waited for, a few turns at most.
void focusAt(const QPointer<QWidget>& root, const QStringList& path, int turnsLeft)
{
    if (!root || !root->isVisible())
        return;
    for (QWidget* candidate : root->findChildren<QWidget*>(path.last())) {
        if (namesBelow(root, candidate) != path)
            continue;
        if (!candidate->isVisible()) {
            if (turnsLeft > 0)
                QTimer::singleShot(
                    0, root.data(), [root, path, turnsLeft] { focusAt(root, path, turnsLeft - 1); });
            return;
        }
        if (candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus) {
            // Tab focus: the ring shows when the keyboard was the last input.
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

void FocusPlace::restore() const
{
    if (_path.isEmpty() || !_root)
        return;
    QTimer::singleShot(0, _root.data(), [root = _root, path = _path] { focusAt(root, path, 3); });
}

} // namespace KitLayouts
