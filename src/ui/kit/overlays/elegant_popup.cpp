#include "ui/kit/overlays/elegant_popup.h"

#include "ui/kit/keyboard_focus.h"

#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"

ElegantPopupHandle::ElegantPopupHandle()
    : _state(std::make_shared<State>())
{ }

ElegantPopupHandle::ElegantPopupHandle(PopupEntry* entry)
    : _state(std::make_shared<State>())
{
    _state->entry = entry;
    _state->closed = entry == nullptr;
}

void ElegantPopupHandle::dismiss() const
{
    if (_state->closed)
        return;
    _state->closed = true;
    if (_state->entry)
        _state->entry->finish();
}

bool ElegantPopupHandle::isClosed() const
{
    return _state->closed || !_state->entry || _state->entry->isFinished();
}

PopupEntry* ElegantPopupHandle::entry() const
{
    return _state->entry;
}

namespace overlay_detail {

ElegantPopupHandle showPopupRows(QWidget* anchor, const QList<PopupRowData>& rows,
    std::function<void(int index)> chosen, const ElegantPopupOptions& options)
{
    if (!anchor || !anchor->isVisible() || anchor->width() <= 0) {
        delete options.header;
        return ElegantPopupHandle();
    }
    OverlayHost* host = OverlayHost::of(anchor);
    if (!host) {
        delete options.header;
        return ElegantPopupHandle();
    }
    const PopupStyle& style = OverlayStyles::popup;
    auto menu = new ElegantPopupMenu(rows, options.menuWidth, options.header, options.multiSelect);
    const int itemCount = int(rows.size());
    const QPointer<QWidget> anchorRef(anchor);
    const QRect openedAt(anchor->mapTo(host->hostedWindow(), QPoint(0, 0)), anchor->size());
    QPointer<ElegantPopupMenu> menuRef(menu);
    // The place follows the anchor while it is there (the window may be
    // resized under an open menu).
    auto placement = [anchorRef, host, openedAt, menuRef, options, itemCount, style](const QSize& area) {
        QRect anchorRect = openedAt;
        if (anchorRef && anchorRef->isVisible())
            anchorRect = QRect(anchorRef->mapTo(host->hostedWindow(), QPoint(0, 0)), anchorRef->size());
        const int width = menuRef ? menuRef->menuWidth() : options.menuWidth;
        const QPoint topLeft
            = popup_geometry::anchoredMenu(anchorRect, area, width, itemCount, options.align);
        int height = menuRef ? menuRef->naturalCardHeight() : 0;
        height = std::min(height, int(area.height() * style.maxHeightFraction));
        return QRect(topLeft, QSize(width, height));
    };
    QPointF origin(0, 0);
    if (options.align == PopupAlign::end)
        origin = QPointF(1, 0);
    else if (options.align == PopupAlign::center)
        origin = QPointF(0.5, 0);
    auto entry = new PopupEntry(host, menu, placement, origin);
    ElegantPopupHandle handle(entry);
    const bool multi = options.multiSelect;
    QObject::connect(menu, &ElegantPopupMenu::rowActivated, entry, [handle, chosen, multi](int index) {
        if (!multi)
            handle.dismiss();
        if (chosen)
            chosen(index);
    });
    entry->setFinishedHandler([handle] { handle.dismiss(); });
    // A menu does not outlive its anchor, nor the sheet or dialog it was
    // opened from.
    QObject::connect(anchor, &QObject::destroyed, entry, [handle] { handle.dismiss(); });
    for (QWidget* w = anchor->parentWidget(); w; w = w->parentWidget()) {
        if (auto owner = qobject_cast<OverlayEntry*>(w)) {
            QObject::connect(owner, &OverlayEntry::finishing, entry, [handle] { handle.dismiss(); });
            break;
        }
    }
    entry->open();
    // Opened from the keyboard, the menu starts on the row chosen now (else
    // the first that can be chosen), with its ring: Up, Down and Enter go
    // on from there at once.
    if (KitFocus::fromKeyboard(Qt::TabFocusReason) && menuRef) {
        PopupMenuRow* start = nullptr;
        for (PopupMenuRow* row : menuRef->rows()) {
            if (!row->data().enabled)
                continue;
            if (!start || (row->isSelected() && !start->isSelected()))
                start = row;
        }
        if (start)
            start->setFocus(Qt::TabFocusReason);
    }
    return handle;
}

PopupEntry* createContextMenu(const QWidget* context, const QList<ContextRowData>& rows, const QPoint& point,
    std::function<void(int index)> chosen)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return nullptr;
    auto card = new ContextMenuCard(rows);
    const int count = int(rows.size());
    QPointer<ContextMenuCard> cardRef(card);
    auto placement = [point, count, cardRef](const QSize& area) {
        const QPoint topLeft = popup_geometry::contextMenu(point, area, count);
        if (!cardRef)
            return QRect(topLeft, QSize());
        return QRect(topLeft, QSize(cardRef->cardWidth(), cardRef->naturalCardHeight()));
    };
    auto entry = new PopupEntry(host, card, placement, QPointF(0, 0));
    QObject::connect(card, &ContextMenuCard::rowActivated, entry, [chosen](int index) {
        if (chosen)
            chosen(index);
    });
    return entry;
}

} // namespace overlay_detail
