#pragma once

#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/overlay_result.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

// One choice of the list picker.
template<typename T> struct ElegantPickerItem {
    T value;
    QString label;
};

// A choice made in the list picker; lets a caller tell a choice (whose value
// may itself be empty for a nullable T) from a dismissal (no result).
template<typename T> struct PickerResult {
    T value;
};

class PickerRow;

namespace overlay_detail {
// A not yet shown list picker of `labels`; `current` marks the entry of the
// current value (-1: none). `chosen` gets the index of a tapped entry.
DialogEntry* createPicker(const QWidget* context, const QString& title, const QStringList& labels,
    const QList<bool>& current, std::function<void(int index)> chosen);
} // namespace overlay_detail

// A dialog listing labelled choices, the current one marked with a check
// mark (it cannot be picked again). Resolves to the choice, or to nothing
// when dismissed (barrier tap, Esc). Counts as an open modal while shown.
template<typename T>
QCoro::Task<std::optional<PickerResult<T>>> showElegantPicker(
    const QWidget* context, T currentValue, QList<ElegantPickerItem<T>> items, QString title)
{
    QStringList labels;
    QList<bool> current;
    for (const auto& item : items) {
        labels << item.label;
        current << (item.value == currentValue);
    }
    auto state = std::make_shared<overlay_detail::OverlayState<PickerResult<T>>>();
    DialogEntry* entry
        = overlay_detail::createPicker(context, title, labels, current, [state, items](int index) {
              if (index >= 0 && index < items.size())
                  OverlayCloser<PickerResult<T>>(state).close(PickerResult<T> { items.at(index).value });
          });
    if (!entry)
        co_return std::nullopt;
    state->bind(entry, state);
    entry->open();
    co_return co_await overlay_detail::awaitResult<PickerResult<T>>(state);
}

// A dialog with the month calendar for picking a due date between the first
// and the last selectable dates (invalid dates: no bound). "Done" resolves to
// the selected day; "Cancel", a barrier tap and Esc resolve to nothing. With
// `onClear`, a "Clear due date" button calls it and then closes the dialog
// without a result. Counts as an open modal while shown.
// `helpText` replaces the title "Pick a due date" when it is not empty.
QCoro::Task<std::optional<QDate>> showElegantDatePicker(const QWidget* context, QDate firstDate,
    QDate initialDate, QDate lastDate, std::function<void()> onClear = {}, QString helpText = {});

// A time of day (hours and minutes) in the same frame: `helpText` as its
// title, `initial` preselected; "Done" resolves to the time, "Cancel", a
// barrier tap and Esc to nothing. Counts as an open modal while shown.
QCoro::Task<std::optional<QTime>> showElegantTimePicker(
    const QWidget* context, QTime initial, QString helpText);
