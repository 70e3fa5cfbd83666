#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

// A budget shift or an ad-spend change, read once from its record into the
// values its review shows. Each part compares by value, so the review
// rebuilds only the part whose values changed.
struct MoneyShiftValues {
    QString label; // the ad set or the campaign the budget moves from or to
    double current = 0;
    double proposed = 0;
    bool operator==(const MoneyShiftValues&) const = default;
};

// The figures card: the shifts (a budget shift) or the two budgets (an ad
// spend change), then the reason and the rule it comes from.
struct MoneyFiguresValues {
    QString currency; // "USD" when the key is missing; empty when it is empty
    QList<MoneyShiftValues> shifts;
    bool noShifts = false; // a within-campaign shift whose payload holds none
    double current = 0; // an ad spend change's daily budgets
    double proposed = 0;
    QString reason; // the payload's, else the review's own default
    QString mandate; // the rule's description; may be empty
    bool operator==(const MoneyFiguresValues&) const = default;
};

struct MoneyReviewValues {
    QString status;
    bool processed = false;
    QString summary; // the platform, the ad account and the kind or ad set, " · " between them
    MoneyFiguresValues figures;
    bool operator==(const MoneyReviewValues&) const = default;
};

namespace pending_fields {
MoneyReviewValues readBudgetShift(const Json& record);
MoneyReviewValues readAdSpendChange(const Json& record);
} // namespace pending_fields
