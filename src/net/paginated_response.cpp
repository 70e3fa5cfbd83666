#include "net/paginated_response.h"

namespace pagination_detail {

Json pagination(const json::Reader& reader, qsizetype itemCount)
{
    if (reader.has("pagination"))
        return reader.object("pagination");
    return Json { { "page", 1 }, { "limit", 20 }, { "total", qint64(itemCount) }, { "totalPages", 1 } };
}

Json extractData(const Json& body)
{
    if (!body.is_object())
        return Json { { "items", Json::array() }, { "pagination", Json::object() } };
    const Json& map = (body.contains("data") && body["data"].is_object()) ? body["data"] : body;

    const bool itemsIsList = map.contains("items") && map["items"].is_array();
    const bool hasPaginationMap = map.contains("pagination") && map["pagination"].is_object();
    if (!itemsIsList || hasPaginationMap)
        return map;

    const json::Reader r(map);
    const Json& items = map["items"];
    const qint64 total = r.integer("total", qint64(items.size()));
    const qint64 limit = r.integer("limit", 20);
    const qint64 page = r.integer("page", 1);

    Json built = Json::object();
    built["page"] = r.has("page") ? map["page"] : Json(1);
    built["limit"] = limit;
    built["total"] = total;
    if (r.has("totalPages"))
        built["totalPages"] = map["totalPages"];
    else
        built["totalPages"] = limit < 1 ? 0 : (total + limit - 1) / limit;
    if (r.has("hasMore"))
        built["hasMore"] = map["hasMore"];
    else if (r.has("hasNext"))
        built["hasMore"] = map["hasNext"];
    else
        built["hasMore"] = limit * page < total;
    Json result = Json { { "items", items }, { "pagination", built } };
    // Whatever the server adds beside a flat page stays readable.
    if (r.has("metadata"))
        result["metadata"] = map["metadata"];
    return result;
}

} // namespace pagination_detail
