#pragma once

#include "base/json.h"
#include "net/pagination_meta.h"
#include "net/pagination_params.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pagination_detail {
Json extractData(const Json& body);
Json pagination(const json::Reader& reader, qsizetype itemCount);
} // namespace pagination_detail

// One page of results: the items in server order, where the page stands,
// and whatever the server adds under "metadata".
template<typename T> struct PaginatedResponse {
    QList<T> items;
    PaginationMeta pagination;
    std::optional<Json> metadata;

    bool isEmpty() const { return items.isEmpty(); }
    bool isNotEmpty() const { return !items.isEmpty(); }

    // Reads {"items": [...], "pagination": {...}, "metadata": {...}}; each
    // item through `readItem`. Without "pagination" the page counts as page 1
    // of 1 with limit 20. A wrong type (items not a list, pagination or
    // metadata not a map) throws json::TypeError.
    static PaginatedResponse fromJson(const Json& json, const std::function<T(const Json&)>& readItem)
    {
        const json::Reader r(json);
        PaginatedResponse page;
        const Json items = r.array("items");
        page.items.reserve(qsizetype(items.size()));
        for (const Json& item : items)
            page.items.append(readItem(item));
        page.pagination = PaginationMeta::fromJson(pagination_detail::pagination(r, page.items.size()));
        if (r.has("metadata"))
            page.metadata = r.object("metadata");
        return page;
    }

    // Brings the page shapes the server sends into the one fromJson reads:
    // unwraps a "data" map, and builds the pagination from flat "page",
    // "limit", "total", "totalPages" and "hasMore"/"hasNext" fields (keeping
    // "metadata" beside them). A body that is not a map gives an empty page.
    static Json extractData(const Json& body) { return pagination_detail::extractData(body); }

    // An empty page for the requested page and limit.
    static PaginatedResponse empty(const PaginationParams& params)
    {
        PaginatedResponse page;
        page.pagination.page = params.page;
        page.pagination.limit = params.limit;
        return page;
    }

    // What a paged service answers for a decoded body: the page when the
    // body's "status" is "success", else an empty page for `params`.
    static PaginatedResponse fromServiceBody(
        const Json& body, const PaginationParams& params, const std::function<T(const Json&)>& readItem)
    {
        if (json::Reader(body).string("status") != QLatin1String("success"))
            return empty(params);
        return fromJson(extractData(body), readItem);
    }

    // "PaginatedResponse<typeName>(items: 3, pagination: PaginationMeta(...))"
    QString toString(const QString& typeName) const
    {
        return QStringLiteral("PaginatedResponse<") + typeName + QStringLiteral(">(items: ")
            + QString::number(items.size()) + QStringLiteral(", pagination: ") + pagination.toString()
            + QLatin1Char(')');
    }
};
