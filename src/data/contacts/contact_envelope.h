#pragma once

#include "base/json.h"
#include "net/paginated_response.h"

#include <QString>

#include <functional>
#include <optional>

// The two reply rules of the address book's calls, named once.
namespace contact_envelope {

// A paged call counts only when the body's "status" is "success"; its
// page is then read from "data" (pagination made up when the server sent
// flat fields). Any other body gives the one empty page: the requested page
// and limit, total 0, no next and no previous page.
template<typename T>
PaginatedResponse<T> page(
    const Json& body, const PaginationParams& params, const std::function<T(const Json&)>& read)
{
    return PaginatedResponse<T>::fromServiceBody(body, params, read);
}

// A single read: "data" when it is an object, else the body when it is an
// object, else the empty object (which then fails the record's reader).
Json single(const Json& body);

// The query of a paged call: "page", "limit" and, when given and not empty,
// "search".
QueryParams pagedQuery(const PaginationParams& params, const std::optional<QString>& search);

} // namespace contact_envelope
