#include "data/planning/routine.h"

#include "data/planning/planning_json.h"
#include "data/planning/schedule_wording.h"

namespace {
const char* const kRoutineStatuses[] = { "SCHEDULED", "PAUSED", "COMPLETED", "CANCELLED" };
} // namespace

namespace routine_status {

RoutineStatus fromWire(const std::optional<QString>& text)
{
    const QString upper = text.value_or(QString()).toUpper();
    for (int i = 0; i < 4; ++i) {
        if (upper == QLatin1String(kRoutineStatuses[i]))
            return RoutineStatus(i);
    }
    return RoutineStatus::unknown;
}

QString wire(RoutineStatus status)
{
    return QString::fromLatin1(kRoutineStatuses[status == RoutineStatus::unknown ? 0 : int(status)]);
}

} // namespace routine_status

Routine Routine::fromJson(const Json& json)
{
    const json::Reader r(json);
    Routine routine;
    routine.id = planning_json::textForm(json, "id");
    const QString name = r.string("name");
    if (!name.trimmed().isEmpty())
        routine.name = name;
    routine.status = routine_status::fromWire(r.optString("status"));
    routine.description = r.optString("description");
    routine.cronExpression = r.optString("cronExpression");
    routine.intervalMinutes = planning_json::truncated(json, "intervalMinutes");
    if (const Json* fired = r.raw("lastFiredAt");
        fired && fired->is_string() && !fired->get<std::string>().empty())
        routine.lastFiredAt = json::parseDateTime(json::toQString(fired->get<std::string>()));
    routine.lastErrorMessage = r.optString("lastErrorMessage");
    r.optString("timezone");
    r.optNumber("fireCount");
    return routine;
}

QString Routine::cadenceLabel() const
{
    return schedule_wording::cadenceLabel(cronExpression, intervalMinutes);
}

CheckinLibraryEntry CheckinLibraryEntry::fromJson(const Json& json)
{
    using planning_json::textForm;
    return CheckinLibraryEntry { textForm(json, "tag"), textForm(json, "title"), textForm(json, "summary"),
        textForm(json, "category"), textForm(json, "cadenceLabel"), planning_json::isTrue(json, "imported") };
}

CheckinLibraryEntry CheckinLibraryEntry::copyWith() const
{
    CheckinLibraryEntry copy = *this;
    copy.imported = true;
    return copy;
}

CheckinImportResult CheckinImportResult::fromJson(const Json& json)
{
    return CheckinImportResult { planning_json::optTextForm(json, "routineId"),
        planning_json::isTrue(json, "created") };
}
