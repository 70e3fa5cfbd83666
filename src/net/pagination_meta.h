#pragma once

#include "base/json.h"

#include <QString>

// The pagination part of one page of results.
struct PaginationMeta {
    qint64 page = 1;
    qint64 limit = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    bool hasNext = false;
    bool hasPrevious = false;

    // "limit" may also come as text ("25"); hasNext reads "hasMore", else
    // "hasNext"; hasPrevious defaults to page > 1. A wrong type in the other
    // keys throws json::TypeError.
    static PaginationMeta fromJson(const Json& json);
    Json toJson() const;
    QString toString() const; // "PaginationMeta(page: 2/3, items: 45, hasNext: true)"

    friend bool operator==(const PaginationMeta&, const PaginationMeta&) = default;
};
