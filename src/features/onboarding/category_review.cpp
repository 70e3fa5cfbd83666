#include "features/onboarding/category_review.h"

#include <cmath>

std::optional<PendingCategoryReview> PendingCategoryReview::fromJson(const Json& object)
{
    const json::Reader reader(object);
    const std::optional<QString> goalId = reader.optString("goalId");
    const std::optional<QString> goalName = reader.optString("goalName");
    const std::optional<QString> category = reader.optString("category");
    const double confidence = reader.number("confidence", 0);
    const std::optional<QString> reasoning = reader.optString("reasoning");
    if (!goalId || !category)
        return std::nullopt;
    PendingCategoryReview review;
    review.goalId = *goalId;
    const QString name = goalName.value_or(QString()).trimmed();
    review.goalName = name.isEmpty() ? QStringLiteral("this Goal") : name;
    review.category = category->toUpper();
    review.confidence = confidence;
    review.reasoning = reasoning;
    return review;
}

namespace category_review {

const QStringList& values()
{
    static const QStringList list { QStringLiteral("GROWTH"), QStringLiteral("VIGILANCE"),
        QStringLiteral("RESPONSE"), QStringLiteral("REPORTING"), QStringLiteral("INTEL") };
    return list;
}

QString label(const QString& value)
{
    static const QStringList labels { QStringLiteral("Growth — publish, build, reach more people"),
        QStringLiteral("Vigilance — watch reviews, mentions, signals"),
        QStringLiteral("Response — handle inbound DMs and email"),
        QStringLiteral("Reporting — periodic digests for a team"),
        QStringLiteral("Intel — stay informed on a space") };
    const qsizetype index = values().indexOf(value);
    return index < 0 ? value : labels[index];
}

int defaultIndex(const PendingCategoryReview& review)
{
    const qsizetype index = values().indexOf(review.category);
    return index < 0 ? 0 : int(index);
}

QString question(const PendingCategoryReview& review)
{
    return QStringLiteral("Got the category right for \"") + review.goalName + QStringLiteral("\"?");
}

QString rationale(const PendingCategoryReview& review)
{
    if (review.reasoning && !review.reasoning->trimmed().isEmpty())
        return *review.reasoning;
    return QStringLiteral("Confidence on my pick was ") + QString::number(qRound(review.confidence * 100))
        + QStringLiteral("%. Pick the category that matches what this Goal is really about.");
}

} // namespace category_review
