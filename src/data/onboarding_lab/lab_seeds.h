#pragma once

#include "base/json.h"
#include "data/onboarding_lab/lab_clock.h"

#include <QString>

#include <functional>
#include <map>

// The seeds a rehearsal starts from: qrc JSON documents whose texts carry
// placeholders that one loader expands.
namespace onboarding_lab {

// The placeholder handle standing for the user's own account in the seeds.
inline constexpr const char* labUserHandle = "@yourhandle";

struct SeedPlaceholders {
    QString phrase; // replaces "{{phrase}}"
    QString handle = QString::fromLatin1(labUserHandle); // replaces "{{handle}}"
    UtcClock clock; // "{{days:N}}", the whole text, becomes isoDateDaysFromNow(N)
};

// Expands the placeholders in every text of `value`, at any depth.
Json expandSeedPlaceholders(const Json& value, const SeedPlaceholders& placeholders);
// Reads a qrc JSON document and expands it; throws std::runtime_error when
// the resource is missing or is no JSON map.
Json loadSeedResource(const QString& resourcePath, const SeedPlaceholders& placeholders);

// The subject phrase of a profession type: its catalogue role's label in
// lower case; "your work" for an unknown type.
QString subjectPhraseFor(const QString& professionType);

// The seed of any profession type without a detailed example.
Json genericFixtureFor(const QString& professionType, const UtcClock& clock = {});
// The six keys of the newer plan beats (tracking and decisions plans).
Json genericNewFlowFixtureFor(const QString& professionType, const UtcClock& clock = {});

using FixtureBuilder = std::function<Json(const UtcClock&)>;
// The detailed example personas, by profession type.
const std::map<QString, FixtureBuilder>& onboardingLabFixtureBuilders();
bool hasDetailedFixture(const QString& professionType);
Json founderFixture(const UtcClock& clock = {});
Json politicianFixture(const UtcClock& clock = {});
Json restaurantOwnerFixture(const UtcClock& clock = {});

// The seed a rehearsal of `professionType` applies: the detailed example when
// there is one, else the generic seed, topped up with every new-flow key it
// lacks.
Json fixtureFor(const QString& professionType, const UtcClock& clock = {});

} // namespace onboarding_lab
