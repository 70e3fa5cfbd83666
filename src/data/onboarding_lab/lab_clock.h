#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace onboarding_lab {

// The UTC clock a rehearsal stamps its times and seed dates with; tests
// give a fixed one. An empty function reads the system clock.
using UtcClock = std::function<QDateTime()>;

QDateTime utcNow(const UtcClock& clock);
// ISO 8601 with milliseconds and the UTC designator ("2026-03-01T09:30:00.000Z").
QString isoOf(const QDateTime& moment);
QString isoNow(const UtcClock& clock);
// The clock's time plus `days` whole days (negative allowed).
QString isoDateDaysFromNow(int days, const UtcClock& clock = {});

} // namespace onboarding_lab
