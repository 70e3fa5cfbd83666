#include "net/pagination_meta.h"

namespace {

qint64 lenientInteger(const json::Reader& reader, const char* key)
{
    try {
        if (std::optional<qint64> value = reader.optInteger(key))
            return *value;
    } catch (const json::TypeError&) {
        const Json* raw = reader.raw(key);
        bool ok = false;
        const qint64 parsed = json::printed(*raw).trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

} // namespace

PaginationMeta PaginationMeta::fromJson(const Json& json)
{
    const json::Reader r(json);
    PaginationMeta meta;
    meta.limit = lenientInteger(r, "limit");
    meta.page = r.integer("page", 1);
    meta.total = r.integer("total", 0);
    meta.totalPages = r.integer("totalPages", 0);
    meta.hasNext = r.has("hasMore") ? r.boolean("hasMore") : r.boolean("hasNext", false);
    meta.hasPrevious = r.boolean("hasPrevious", meta.page > 1);
    return meta;
}

Json PaginationMeta::toJson() const
{
    return Json { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", totalPages },
        { "hasNext", hasNext }, { "hasPrevious", hasPrevious } };
}

QString PaginationMeta::toString() const
{
    return QStringLiteral("PaginationMeta(page: ") + QString::number(page) + QLatin1Char('/')
        + QString::number(totalPages) + QStringLiteral(", items: ") + QString::number(total)
        + QStringLiteral(", hasNext: ") + (hasNext ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char(')');
}
