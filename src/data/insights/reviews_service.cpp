#include "data/insights/reviews_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

ReviewsListPage ReviewsListPage::fromJson(const Json& body)
{
    ReviewsListPage page;
    if (!body.is_object())
        return page;
    if (const Json* items = json::find(body, "items"); items && items->is_array()) {
        for (const Json& item : *items) {
            if (item.is_object())
                page.items.append(Review::fromJson(item));
        }
    }
    if (const std::optional<QString> cursor = json::printedAt(body, "nextCursor");
        cursor && !cursor->isEmpty())
        page.nextCursor = cursor;
    const Json* total = json::find(body, "totalApprox");
    bool parsed = false;
    if (total && total->is_number_integer()) {
        page.totalApprox = total->get<qint64>();
        parsed = true;
    } else if (total && total->is_string()) {
        page.totalApprox = json::toQString(total->get<std::string>()).toLongLong(&parsed);
    }
    if (!parsed)
        page.totalApprox = page.items.size();
    return page;
}

ReviewsService::ReviewsService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<ReviewsListPage> ReviewsService::listReviews(ReviewsQuery query)
{
    RequestOptions options;
    options.query = { { QStringLiteral("state"), query.state },
        { QStringLiteral("limit"), QString::number(pageSize) } };
    if (query.provider && !query.provider->isEmpty())
        options.query.append({ QStringLiteral("provider"), *query.provider });
    if (query.rating)
        options.query.append({ QStringLiteral("rating"), QString::number(*query.rating) });
    if (query.subjectId && !query.subjectId->isEmpty())
        options.query.append({ QStringLiteral("subjectId"), *query.subjectId });
    if (query.cursor && !query.cursor->isEmpty())
        options.query.append({ QStringLiteral("cursor"), *query.cursor });
    try {
        const HttpResponse response = co_await _client->get(QStringLiteral("/reviews"), options);
        co_return ReviewsListPage::fromJson(response.body());
    } catch (const HttpError& e) {
        debugPrint(QStringLiteral("[ReviewsService] listReviews failed: ") + QString::fromUtf8(e.what()));
        throw;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ReviewsService] listReviews error: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

QCoro::Task<std::optional<Review>> ReviewsService::getReview(QString provider, QString reviewId)
{
    const QString path = QStringLiteral("/reviews/") + url_utils::pathSegment(provider) + QLatin1Char('/')
        + url_utils::pathSegment(reviewId);
    const QString which = QStringLiteral("[ReviewsService] getReview(") + provider + QStringLiteral(", ")
        + reviewId + QStringLiteral(") ");
    try {
        const HttpResponse response = co_await _client->get(path);
        if (!response.body().is_object())
            co_return std::nullopt;
        co_return Review::fromJson(response.body());
    } catch (const HttpError& e) {
        debugPrint(which + QStringLiteral("failed: ") + QString::fromUtf8(e.what()));
        if (e.status() == 404)
            co_return std::nullopt;
        throw;
    } catch (const std::exception& e) {
        debugPrint(which + QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        throw;
    }
}
