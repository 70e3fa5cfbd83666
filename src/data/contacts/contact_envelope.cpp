#include "data/contacts/contact_envelope.h"

namespace contact_envelope {

Json single(const Json& body)
{
    if (!body.is_object())
        return Json::object();
    const Json* data = json::find(body, "data");
    return data && data->is_object() ? *data : body;
}

QueryParams pagedQuery(const PaginationParams& params, const std::optional<QString>& search)
{
    QueryParams query = params.toQueryParams();
    if (search && !search->isEmpty())
        query.append({ QStringLiteral("search"), *search });
    return query;
}

} // namespace contact_envelope
