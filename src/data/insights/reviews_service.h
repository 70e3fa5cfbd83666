#pragma once

#include "data/insights/review.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class DioClient;

// One page of reviews ("/reviews"), in the order of the reply.
struct ReviewsListPage {
    QList<Review> items;
    std::optional<QString> nextCursor; // nothing: the last page
    qint64 totalApprox = 0;

    // A body that is no object is the empty page; elements of "items" that
    // are no objects are skipped; "totalApprox" as a number or a decimal
    // text, else the number of items read.
    static ReviewsListPage fromJson(const Json& body);
};

// What a list request asks for.
struct ReviewsQuery {
    QString state = QStringLiteral("drafted"); // "drafted", "replied", "new", "all"
    std::optional<QString> provider; // sent when not empty
    std::optional<int> rating; // sent whenever set
    std::optional<QString> subjectId; // sent when not empty
    std::optional<QString> cursor; // sent when not empty

    bool operator==(const ReviewsQuery&) const = default;
};

// The reviews the backend collected from the leader's review sources, with
// the reply the assistant drafted for each. Unlike an empty answer, a failed
// request throws (after a debug line), so a page can tell the two apart.
class ReviewsService {
public:
    static constexpr int pageSize = 20;

    explicit ReviewsService(DioClient* client);

    // GET "/reviews" with state, limit 20 and the set filters, in that order.
    QCoro::Task<ReviewsListPage> listReviews(ReviewsQuery query);
    // GET "/reviews/{provider}/{id}", both encoded as one segment each.
    // Nothing for a 404 or a body that is no object; other failures throw.
    QCoro::Task<std::optional<Review>> getReview(QString provider, QString reviewId);

private:
    DioClient* _client;
};
