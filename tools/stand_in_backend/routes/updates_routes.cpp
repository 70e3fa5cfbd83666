// The updates feed: 75 watched items over the last days on all six
// platforms, paged by "page" (from 0) and "limit", narrowed by "types"
// (content types joined by commas) and "date" (yyyy-MM-dd).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>

namespace {

struct Platform {
    const char* contentType;
    const char* source;
};

const Platform platforms[] = {
    { "news", "Market Wire" },
    { "tweet", "X" },
    { "youtube", "YouTube" },
    { "instagram", "Instagram" },
    { "reddit", "Reddit" },
    { "post", "Facebook" },
};

const char* const topics[] = { "Coffee prices climb again", "A rival opens a second shop downtown",
    "Local council debates parking fees", "New roastery trend in the city",
    "Customers praise the weekend menu", "Supplier announces a price change",
    "Food festival dates announced" };

Json feedItem(int n)
{
    const Platform& platform = platforms[n % 6];
    const QDate day = QDate::currentDate().addDays(-(n / 12));
    Json item { { "id", "feed-" + std::to_string(n) },
        { "title", std::string(topics[n % 7]) + " (" + std::to_string(n + 1) + ")" },
        { "story", "What I picked up: " + std::string(topics[(n + 3) % 7]) + ", and why it matters to you." },
        { "contentType", platform.contentType }, { "source", platform.source },
        { "publishedAt",
            day.toString(Qt::ISODate).toStdString() + "T0" + std::to_string(n % 10) + ":15:00Z" },
        { "relevanceScore", 0.5 + (n % 5) / 10.0 } };
    return item;
}

} // namespace

void registerUpdatesRoutes(StandInBackend& backend)
{
    backend.router(StandInBackend::Host::api)
        .on("GET", QStringLiteral("/content/all"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            // The feed follows what the owner's coffee bar watches; another
            // workspace watches nothing yet.
            if (StandInBackend::leaderFor(caller, request) != u"user-owner")
                return StandInReply::json(200, Json { { "hasNextPage", false }, { "items", Json::array() } });
            const int page = qMax(0, request.queryValue(QStringLiteral("page")).toInt());
            const int limit = qBound(1, request.queryValue(QStringLiteral("limit")).toInt(), 100);
            const QStringList types
                = request.queryValue(QStringLiteral("types")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            const QString date = request.queryValue(QStringLiteral("date"));
            Json matching = Json::array();
            for (int n = 0; n < 75; ++n) {
                Json item = feedItem(n);
                if (!types.isEmpty() && !types.contains(QLatin1String(platforms[n % 6].contentType)))
                    continue;
                if (!date.isEmpty()
                    && !QString::fromStdString(item["publishedAt"].get<std::string>()).startsWith(date))
                    continue;
                matching.push_back(std::move(item));
            }
            Json pageItems = Json::array();
            const int from = page * limit;
            for (int i = from; i < int(matching.size()) && i < from + limit; ++i)
                pageItems.push_back(matching[size_t(i)]);
            const bool hasNext = from + limit < int(matching.size());
            return StandInReply::json(200, Json { { "hasNextPage", hasNext }, { "items", pageItems } });
        });
}
