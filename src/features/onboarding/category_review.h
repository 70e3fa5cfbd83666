#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A goal-category inference the server wants the leader to confirm.
struct PendingCategoryReview {
    QString goalId;
    QString goalName; // trimmed; "this Goal" when missing or blank
    QString category; // upper-cased
    double confidence = 0;
    std::optional<QString> reasoning;

    // None without `goalId` or `category`; a member of the wrong type throws
    // json::TypeError.
    static std::optional<PendingCategoryReview> fromJson(const Json& object);
};

namespace category_review {
// GROWTH, VIGILANCE, RESPONSE, REPORTING, INTEL.
const QStringList& values();
// "Growth — publish, build, reach more people" ...; any other value as it is.
QString label(const QString& value);
// The index of the review's category among the five, or 0.
int defaultIndex(const PendingCategoryReview& review);
// "Got the category right for \"<name>\"?"
QString question(const PendingCategoryReview& review);
// The reasoning when not blank, else the confidence sentence.
QString rationale(const PendingCategoryReview& review);
} // namespace category_review
