#include "data/connections/preference_records.h"

#include "data/connections/connection_json.h"

CategoryPrefs CategoryPrefs::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "category preferences"));
    CategoryPrefs out;
    out.push = reader.boolean("push", true);
    out.email = reader.boolean("email", false);
    out.inApp = reader.boolean("inApp", true);
    out.minRelevanceScore = connection_json::optWhole(reader, "minRelevanceScore");
    return out;
}

Json CategoryPrefs::toJson() const
{
    Json out = Json::object();
    out["push"] = push;
    out["email"] = email;
    out["inApp"] = inApp;
    if (minRelevanceScore)
        out["minRelevanceScore"] = *minRelevanceScore;
    return out;
}

DigestPrefs DigestPrefs::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "digest"));
    DigestPrefs out;
    out.emailEnabled = reader.boolean("emailEnabled", true);
    out.morningHour = connection_json::whole(reader, "morningHour", 8);
    out.middayHour = connection_json::whole(reader, "middayHour", 13);
    out.eveningHour = connection_json::whole(reader, "eveningHour", 19);
    return out;
}

Json DigestPrefs::toJson() const
{
    return Json { { "emailEnabled", emailEnabled }, { "morningHour", morningHour },
        { "middayHour", middayHour }, { "eveningHour", eveningHour } };
}

NotificationPrefs NotificationPrefs::fromJson(const Json& value)
{
    const Json& object = json::requireObject(value, "notification preferences");
    const json::Reader reader(object);
    NotificationPrefs out;
    out.version = connection_json::whole(reader, "version", 1);
    if (const Json* categories = json::find(object, "categories"); categories && categories->is_object()) {
        for (auto it = categories->begin(); it != categories->end(); ++it) {
            if (it.value().is_object())
                out.categories.insert(json::toQString(it.key()), CategoryPrefs::fromJson(it.value()));
        }
    }
    if (const Json* digest = json::find(object, "digest"))
        out.digest = DigestPrefs::fromJson(json::requireObject(*digest, "digest"));
    return out;
}

Json NotificationPrefs::toJson() const
{
    Json categoriesJson = Json::object();
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        categoriesJson[json::toStd(it.key())] = it.value().toJson();
    return Json { { "version", version }, { "categories", std::move(categoriesJson) },
        { "digest", digest.toJson() } };
}

NotificationPrefs NotificationPrefs::copyWith(
    std::optional<QMap<QString, CategoryPrefs>> newCategories, std::optional<DigestPrefs> newDigest) const
{
    NotificationPrefs out = *this;
    if (newCategories)
        out.categories = std::move(*newCategories);
    if (newDigest)
        out.digest = *newDigest;
    return out;
}

NotificationCategoryCatalogEntry NotificationCategoryCatalogEntry::fromJson(const Json& value)
{
    const Json& object = json::requireObject(value, "notification category");
    const json::Reader reader(object);
    NotificationCategoryCatalogEntry out;
    out.key = reader.string("key");
    out.label = reader.string("label");
    out.description = reader.string("description");
    if (const std::optional<Json> channels = reader.optObject("defaultChannels"))
        out.defaultChannels = CategoryPrefs::fromJson(*channels);
    out.defaultMinRelevance = connection_json::optWhole(reader, "defaultMinRelevance");
    out.userConfigurable = reader.boolean("userConfigurable", true);
    if (const std::optional<bool> always = reader.optBoolean("alwaysFires"))
        out.alwaysFires = *always;
    else
        out.alwaysFires = reader.boolean("breachesQuietHours", false);
    return out;
}
