#pragma once

#include <QList>

#include <algorithm>
#include <numeric>
#include <vector>

// `list` in a stable order by `less`, built by copying each element once into
// its place. Sorting records in place swaps them member by member, and GCC 12
// then reports false uninitialised reads of their std::optional<QString>
// members; this sorts positions instead.
template<typename T, typename Less> QList<T> stablyOrdered(const QList<T>& list, Less less)
{
    std::vector<qsizetype> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(
        order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return less(list[a], list[b]); });
    QList<T> ordered;
    ordered.reserve(list.size());
    for (qsizetype i : order)
        ordered.append(list[i]);
    return ordered;
}
