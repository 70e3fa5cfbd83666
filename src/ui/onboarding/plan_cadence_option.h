#pragma once

#include <QList>
#include <QString>

#include <optional>

// One cadence a plan row offers.
struct PlanCadenceOption {
    QString label;
    qint64 minutes = 0;
};

// The words of a row's cadence: the label of the option of `minutes`, the
// minutes with "m" when none matches, "as it happens" for no minutes; none
// without options.
std::optional<QString> planCadenceLabel(
    const QList<PlanCadenceOption>& options, std::optional<qint64> minutes);
