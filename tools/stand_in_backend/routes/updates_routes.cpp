// The updates feed: what the leader's world watches (see
// StandInWorld::seedUpdates()), paged by "page" (from 0) and "limit",
// narrowed by "types" (content types joined by commas) and "date"
// (yyyy-MM-dd).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>

void registerUpdatesRoutes(StandInBackend& backend)
{
    backend.router(StandInBackend::Host::api)
        .on("GET", QStringLiteral("/content/all"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const StandInWorld& world = backend.worldFor(caller, request);
            const int page = qMax(0, request.queryValue(QStringLiteral("page")).toInt());
            const int limit = qBound(1, request.queryValue(QStringLiteral("limit")).toInt(), 100);
            const QStringList types
                = request.queryValue(QStringLiteral("types")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            const QString date = request.queryValue(QStringLiteral("date"));
            Json matching = Json::array();
            for (const Json& item : world.updates) {
                if (!types.isEmpty()
                    && !types.contains(QString::fromStdString(item.value("contentType", std::string()))))
                    continue;
                if (!date.isEmpty()
                    && !QString::fromStdString(item["publishedAt"].get<std::string>()).startsWith(date))
                    continue;
                matching.push_back(item);
            }
            Json pageItems = Json::array();
            const int from = page * limit;
            for (int i = from; i < int(matching.size()) && i < from + limit; ++i)
                pageItems.push_back(matching[size_t(i)]);
            const bool hasNext = from + limit < int(matching.size());
            return StandInReply::json(200, Json { { "hasNextPage", hasNext }, { "items", pageItems } });
        });
}
