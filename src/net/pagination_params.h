#pragma once

#include "net/http_request.h"

#include <QHashFunctions>
#include <QString>

// Which page of a paged list to fetch (1-based page, items per page).
struct PaginationParams {
    int page = 1;
    int limit = 20;

    // {"page": "<page>", "limit": "<limit>"}, to which a service adds its
    // filters.
    QueryParams toQueryParams() const;
    QString toString() const; // "PaginationParams(page: 2, limit: 25)"

    friend bool operator==(const PaginationParams&, const PaginationParams&) = default;
};

inline size_t qHash(const PaginationParams& p, size_t seed = 0)
{
    return qHashMulti(seed, p.page, p.limit);
}

// Where a paged list view's loading stands.
enum class PaginationState { initial, loading, loaded, error };
