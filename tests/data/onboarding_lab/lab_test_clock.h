#pragma once

#include "data/onboarding_lab/lab_clock.h"

#include <QDateTime>

#include <memory>

// A UTC clock the test moves by hand; starts on 2026-03-01 09:30 UTC.
struct LabTestClock {
    std::shared_ptr<QDateTime> moment = std::make_shared<QDateTime>(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

    onboarding_lab::UtcClock clock() const
    {
        return [moment = moment] { return *moment; };
    }
    void addDays(int days) { *moment = moment->addDays(days); }
};

#include "base/json.h"

// A JSON value as compact text, for QCOMPARE (which cannot take Json).
inline QString jsonText(const Json& value)
{
    return QString::fromStdString(value.dump());
}
