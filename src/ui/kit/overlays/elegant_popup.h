#pragma once

#include "ui/kit/overlays/overlay_result.h"
#include "ui/kit/overlays/popup_entry.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// One entry of an anchored menu.
template<typename T> struct ElegantPopupItem {
    T value;
    QString label;
    KitIcon icon = KitIcon::none; // drawn at 14 px when there is no icon asset
    QString iconAsset {}; // an SVG drawn tinted in place of the glyph
    bool enabled = true; // disabled rows are greyed and ignore the pointer
    QString trailingHint {};
    bool dividerBefore = false;
    QString sectionLabel {}; // a small heading above the entry
    bool destructive = false;
    bool selected = false;
};

struct ElegantPopupOptions {
    PopupAlign align = PopupAlign::start;
    QWidget* header = nullptr; // shown above the entries; the menu takes ownership
    int menuWidth = 240;
    bool multiSelect = false; // taps toggle and the menu stays open
};

// Closes the menu it was returned for; the first dismiss() closes it, later
// calls do nothing. A handle for a menu that could not be shown is closed
// from the start. Copies share one menu.
class ElegantPopupHandle {
public:
    ElegantPopupHandle();
    explicit ElegantPopupHandle(PopupEntry* entry);

    void dismiss() const;
    bool isClosed() const;
    PopupEntry* entry() const;

private:
    struct State {
        QPointer<PopupEntry> entry;
        bool closed = true;
    };
    std::shared_ptr<State> _state;
};

namespace overlay_detail {
// Shows an anchored menu of `rows` under (or above) `anchor`; `chosen` gets
// the index of every tapped enabled row (after the menu closed, in
// single-select mode).
ElegantPopupHandle showPopupRows(QWidget* anchor, const QList<PopupRowData>& rows,
    std::function<void(int index)> chosen, const ElegantPopupOptions& options);
// Opens a context menu entry at `point` (window coordinates); null without a host.
PopupEntry* createContextMenu(const QWidget* context, const QList<ContextRowData>& rows, const QPoint& point,
    std::function<void(int index)> chosen);

template<typename T> QList<PopupRowData> popupRows(const QList<ElegantPopupItem<T>>& items)
{
    QList<PopupRowData> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const ElegantPopupItem<T>& item = items.at(i);
        PopupRowData row;
        row.label = item.label;
        row.icon = item.icon;
        row.iconAsset = item.iconAsset;
        row.enabled = item.enabled;
        row.trailingHint = item.trailingHint;
        row.dividerBefore = item.dividerBefore;
        row.sectionLabel = item.sectionLabel;
        row.destructive = item.destructive;
        row.selected = item.selected;
        row.group = i;
        for (int j = 0; j < i; ++j) {
            if (items.at(j).value == item.value) {
                row.group = j;
                break;
            }
        }
        rows << row;
    }
    return rows;
}
} // namespace overlay_detail

// Opens the kit's anchored menu in the overlay layer of `anchor`'s window,
// below or above the anchor, and returns at once. Choices reach `onSelected`
// only: in single-select mode the menu closes first and then reports; in
// multi-select mode a tap toggles the entry's mark, reports, and the menu
// stays open. A tap outside the menu or Esc closes it without a choice.
// An anchor that is not on screen shows nothing and gives a closed handle.
template<typename T>
ElegantPopupHandle showElegantPopup(QWidget* anchor, const QList<ElegantPopupItem<T>>& items,
    std::function<void(const T& value)> onSelected, ElegantPopupOptions options = {})
{
    QList<T> values;
    values.reserve(items.size());
    for (const auto& item : items)
        values << item.value;
    return overlay_detail::showPopupRows(
        anchor, overlay_detail::popupRows(items),
        [values, onSelected](int index) {
            if (onSelected && index >= 0 && index < values.size())
                onSelected(values.at(index));
        },
        options);
}

// One entry of the context menu.
template<typename T> struct CustomPopupItem {
    T value {};
    KitIcon icon = KitIcon::none;
    QString label {};
    QColor iconColour {}; // invalid: the secondary text colour
    QColor labelColour {}; // invalid: the primary text colour
};

// The small context menu opened at a point of the window (the pointer):
// resolves to the value of the tapped entry, or to nothing on a tap elsewhere
// or Esc.
namespace CustomPopupMenu {

template<typename T>
QCoro::Task<std::optional<T>> show(const QWidget* context, QList<CustomPopupItem<T>> items, QPoint position)
{
    QList<ContextRowData> rows;
    for (const auto& item : items)
        rows << ContextRowData { item.icon, item.label, item.iconColour, item.labelColour };
    auto state = std::make_shared<overlay_detail::OverlayState<T>>();
    PopupEntry* entry = overlay_detail::createContextMenu(context, rows, position, [state, items](int index) {
        if (index < 0 || index >= items.size() || state->done)
            return;
        OverlayCloser<T>(state).close(items.at(index).value);
    });
    if (!entry)
        co_return std::nullopt;
    state->bind(entry, state);
    entry->open();
    co_return co_await overlay_detail::awaitResult<T>(state);
}

} // namespace CustomPopupMenu
