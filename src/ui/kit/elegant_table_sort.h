#pragma once

// How a table is sorted: a value without widgets, so the rules that order a
// table's rows can take it.
enum class ElegantSortDirection { ascending, descending };

// The sorted column and its direction.
struct ElegantTableSort {
    int column = 0;
    ElegantSortDirection direction = ElegantSortDirection::descending;
    bool operator==(const ElegantTableSort&) const = default;
};
