#include "data/onboarding_lab/lab_seeds.h"

#include "base/json.h"
#include "data/onboarding/persona_catalog.h"
#include "data/onboarding_lab/simulated_session.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

static void initOnboardingLabSeedResources()
{
    Q_INIT_RESOURCE(onboarding_lab_seeds);
}

namespace onboarding_lab {

namespace {

QString expandSeedText(const QString& text, const SeedPlaceholders& placeholders)
{
    static const QRegularExpression days(QStringLiteral("^\\{\\{days:(-?\\d+)\\}\\}$"));
    const QRegularExpressionMatch match = days.match(text);
    if (match.hasMatch())
        return isoDateDaysFromNow(match.captured(1).toInt(), placeholders.clock);
    if (!text.contains(QLatin1String("{{")))
        return text;
    QString out = text;
    out.replace(QLatin1String("{{phrase}}"), placeholders.phrase);
    out.replace(QLatin1String("{{handle}}"), placeholders.handle);
    return out;
}

SeedPlaceholders placeholdersFor(const QString& professionType, const UtcClock& clock)
{
    SeedPlaceholders placeholders;
    placeholders.phrase = subjectPhraseFor(professionType);
    placeholders.clock = clock;
    return placeholders;
}

} // namespace

Json expandSeedPlaceholders(const Json& value, const SeedPlaceholders& placeholders)
{
    if (value.is_string())
        return json::toStd(expandSeedText(json::toQString(value.get<std::string>()), placeholders));
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value)
            out.push_back(expandSeedPlaceholders(item, placeholders));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = expandSeedPlaceholders(it.value(), placeholders);
        return out;
    }
    return value;
}

Json loadSeedResource(const QString& resourcePath, const SeedPlaceholders& placeholders)
{
    initOnboardingLabSeedResources();
    // Parsed once per resource; every call expands a fresh copy.
    static QHash<QString, Json> parsed;
    auto cached = parsed.constFind(resourcePath);
    if (cached == parsed.constEnd()) {
        QFile file(resourcePath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QString(QStringLiteral("lab seed not found: ") + resourcePath).toStdString());
        Json document = json::parse(file.readAll()).value_or(Json());
        if (!document.is_object())
            throw std::runtime_error(
                QString(QStringLiteral("lab seed is no JSON map: ") + resourcePath).toStdString());
        cached = parsed.insert(resourcePath, std::move(document));
    }
    return expandSeedPlaceholders(*cached, placeholders);
}

QString subjectPhraseFor(const QString& professionType)
{
    const std::optional<PersonaRole> role = findRoleByProfessionType(professionType);
    return role ? role->label.toLower() : QStringLiteral("your work");
}

Json genericFixtureFor(const QString& professionType, const UtcClock& clock)
{
    const Json body = loadSeedResource(
        QStringLiteral(":/onboarding_lab/seeds/generic.json"), placeholdersFor(professionType, clock));
    const std::optional<PersonaRole> role = findRoleByProfessionType(professionType);
    Json seed = Json::object();
    Json locations = Json::array();
    if (isBusinessPersona(professionType)) {
        locations.push_back({ { "id", "location-1" }, { "name", "Main location" },
            { "address", "1 Market Street" }, { "isPrimary", true } });
        if (professionType != QLatin1String("POULTRY_FARMER"))
            locations.push_back({ { "id", "location-2" }, { "name", "Second location" },
                { "address", "22 Commerce Road" }, { "isPrimary", false } });
    }
    seed["footprintLocations"] = std::move(locations);
    for (auto it = body.begin(); it != body.end(); ++it)
        seed[it.key()] = it.value();
    Json hint = Json::object();
    hint["name"] = role ? json::toStd(role->label) : std::string("You");
    hint["handles"] = Json::array({ { { "platform", "twitter" }, { "handle", labUserHandle } } });
    hint["website"] = nullptr;
    hint["roleLabel"] = role ? Json(json::toStd(role->label)) : Json();
    seed["identityHint"] = std::move(hint);
    return seed;
}

Json genericNewFlowFixtureFor(const QString& professionType, const UtcClock& clock)
{
    return loadSeedResource(QStringLiteral(":/onboarding_lab/seeds/generic_new_flow.json"),
        placeholdersFor(professionType, clock));
}

Json founderFixture(const UtcClock& clock)
{
    return loadSeedResource(QStringLiteral(":/onboarding_lab/seeds/founder.json"),
        placeholdersFor(QStringLiteral("FOUNDER"), clock));
}

Json politicianFixture(const UtcClock& clock)
{
    return loadSeedResource(QStringLiteral(":/onboarding_lab/seeds/politician.json"),
        placeholdersFor(QStringLiteral("POLITICIAN"), clock));
}

Json restaurantOwnerFixture(const UtcClock& clock)
{
    return loadSeedResource(QStringLiteral(":/onboarding_lab/seeds/restaurant_owner.json"),
        placeholdersFor(QStringLiteral("RESTAURANT_OWNER"), clock));
}

const std::map<QString, FixtureBuilder>& onboardingLabFixtureBuilders()
{
    static const std::map<QString, FixtureBuilder> builders {
        { QStringLiteral("RESTAURANT_OWNER"), restaurantOwnerFixture },
        { QStringLiteral("FOUNDER"), founderFixture },
        { QStringLiteral("POLITICIAN"), politicianFixture },
    };
    return builders;
}

bool hasDetailedFixture(const QString& professionType)
{
    return onboardingLabFixtureBuilders().count(professionType) > 0;
}

Json fixtureFor(const QString& professionType, const UtcClock& clock)
{
    const auto& builders = onboardingLabFixtureBuilders();
    const auto found = builders.find(professionType);
    Json seed = found != builders.end() ? found->second(clock) : genericFixtureFor(professionType, clock);
    const Json newFlow = genericNewFlowFixtureFor(professionType, clock);
    for (auto it = newFlow.begin(); it != newFlow.end(); ++it) {
        if (!seed.contains(it.key()))
            seed[it.key()] = it.value();
    }
    return seed;
}

} // namespace onboarding_lab
