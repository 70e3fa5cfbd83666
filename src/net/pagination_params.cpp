#include "net/pagination_params.h"

QueryParams PaginationParams::toQueryParams() const
{
    return { { QStringLiteral("page"), QString::number(page) },
        { QStringLiteral("limit"), QString::number(limit) } };
}

QString PaginationParams::toString() const
{
    return QStringLiteral("PaginationParams(page: ") + QString::number(page) + QStringLiteral(", limit: ")
        + QString::number(limit) + QStringLiteral(")");
}
