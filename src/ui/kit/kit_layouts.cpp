#include "ui/kit/kit_layouts.h"

#include <QLayout>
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

} // namespace KitLayouts
