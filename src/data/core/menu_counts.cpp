#include "data/core/menu_counts.h"

#include <cmath>

namespace {

struct CountField {
    const char* key;
    qint64 MenuCounts::*member;
};

// Every count key but "mandates", which shares the rules count.
const CountField kFields[] = {
    { "playbooks", &MenuCounts::playbooks },
    { "operatesSubjects", &MenuCounts::operatesSubjects },
    { "goals", &MenuCounts::goals },
    { "strategies", &MenuCounts::strategies },
    { "decisions", &MenuCounts::decisions },
    { "competitors", &MenuCounts::competitors },
    { "routines", &MenuCounts::routines },
    { "sequences", &MenuCounts::sequences },
    { "projects", &MenuCounts::projects },
    { "notificationsUnread", &MenuCounts::notificationsUnread },
    { "broadcastsPending", &MenuCounts::broadcastsPending },
    { "stalled", &MenuCounts::stalled },
    { "amplifyRequests", &MenuCounts::amplifyRequests },
    { "systemAlerts", &MenuCounts::systemAlerts },
    { "tasks", &MenuCounts::tasks },
    { "notes", &MenuCounts::notes },
    { "documents", &MenuCounts::documents },
    { "team", &MenuCounts::team },
    { "contacts", &MenuCounts::contacts },
    { "supporters", &MenuCounts::supporters },
    { "leaders", &MenuCounts::leaders },
};

qint64 whole(double value)
{
    return qint64(std::trunc(value));
}

} // namespace

const MenuCounts& MenuCounts::empty()
{
    static const MenuCounts counts;
    return counts;
}

MenuCounts MenuCounts::fromJson(const Json& json)
{
    const json::Reader r(json);
    MenuCounts counts;
    for (const CountField& field : kFields) {
        if (qstrcmp(field.key, "decisions") == 0)
            continue;
        counts.*field.member = whole(r.number(field.key));
    }
    const std::optional<double> decisions = r.optNumber("decisions");
    const std::optional<double> mandates = r.optNumber("mandates");
    counts.decisions = whole(decisions ? *decisions : mandates.value_or(0.0));

    const Json& object = json::asObject(json);
    const auto streams = object.find("inputStreamsByProvider");
    if (streams != object.end() && streams->is_object()) {
        for (auto it = streams->begin(); it != streams->end(); ++it) {
            if (it.value().is_number())
                counts.inputStreamsByProvider.insert(
                    json::toQString(it.key()), whole(it.value().get<double>()));
        }
    }
    return counts;
}

qint64 MenuCounts::byKey(const QString& key) const
{
    if (key == QLatin1String("mandates"))
        return decisions;
    for (const CountField& field : kFields) {
        if (key == QLatin1String(field.key))
            return this->*field.member;
    }
    return 0;
}
