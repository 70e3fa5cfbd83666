// Goals, strategize and brand kit beats: the brand kits the beat creates and
// changes (the walker, the strategize calls and the acknowledgement are the
// onboarding script's; the default kit is the image editor's seed).
//  - POST /brand-kits makes a kit ("kit-beat-1", "kit-beat-2", ...) from the
//    body's fields; a name holding the word "refuse" gets a 400;
//  - PATCH /brand-kits/:id changes a kit made here or the seeded "kit-1".
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>

#include <memory>

namespace {

Json goalsBeatKitRecord(const QString& id, const Json& fields)
{
    Json kit { { "id", json::toStd(id) }, { "userId", "u" }, { "name", "" }, { "isDefault", true },
        { "status", "ACTIVE" }, { "createdAt", "2026-03-01T09:00:00Z" },
        { "updatedAt", "2026-03-01T09:00:00Z" } };
    for (const char* key : { "name", "logoFileId", "brandColors", "houseTone" }) {
        if (fields.contains(key))
            kit[key] = fields[key];
    }
    return kit;
}

} // namespace

void registerGoalsBeatStandInRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    auto kits = std::make_shared<QHash<QString, Json>>();
    auto next = std::make_shared<int>(1);
    api.on("POST", QStringLiteral("/brand-kits"), [&backend, kits, next](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const Json name = body.is_object() ? body.value("name", Json()) : Json();
        if (!name.is_string() || name.get<std::string>().empty())
            return StandInReply::error(
                400, QStringLiteral("invalid"), QStringLiteral("A brand kit needs a name."));
        if (QString::fromStdString(name.get<std::string>()).contains(u"refuse"))
            return StandInReply::error(
                400, QStringLiteral("invalid"), QStringLiteral("That name is refused."));
        const QString id = QStringLiteral("kit-beat-%1").arg((*next)++);
        const Json kit = goalsBeatKitRecord(id, body);
        kits->insert(id, kit);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", kit } });
    });
    api.on("PATCH", QStringLiteral("/brand-kits/:id"), [&backend, kits](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString id = request.params.value(QStringLiteral("id"));
        if (!kits->contains(id) && id != u"kit-1")
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("No such brand kit."));
        Json kit = kits->value(id, goalsBeatKitRecord(id, Json { { "name", "House style" } }));
        const Json body = request.json();
        if (body.is_object()) {
            for (const auto& [key, value] : body.items())
                kit[key] = value;
        }
        kits->insert(id, kit);
        return StandInReply::json(200, Json { { "status", "success" }, { "data", kit } });
    });
}
