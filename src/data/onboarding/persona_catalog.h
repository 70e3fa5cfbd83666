#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One persona of the onboarding catalogue: what the pick page shows for it,
// the profession type it stores in the profile, and the lines the onboarding
// strips rotate while work runs.
struct PersonaRole {
    QString id; // kebab case; the vertical onboarding state's "role"
    QString label;
    QString professionType; // upper snake case, as sent to the server
    char32_t icon = 0; // Lucide code point
    QStringList promises; // four
    QStringList flavorLines; // six, each ending with a full stop
    QStringList accountTypes; // "self" and/or "business"
    QStringList keywords; // lower-case search aliases
    std::optional<QString> contextPrompt;
    std::optional<QString> nameHint;
    bool asksBusinessDetails = false;

    bool listedFor(const QString& accountType) const { return accountTypes.contains(accountType); }
    bool isBusiness() const { return listedFor(QStringLiteral("business")); }
};

namespace persona_catalog {
// The 24 roles in the pick page's order (the freestyle role is not among them).
const QList<PersonaRole>& roles();
// "Something else": offered as its own tile.
const PersonaRole& freestyle();
// The listed roles whose account types hold `accountType`, in list order.
QList<PersonaRole> rolesFor(const QString& accountType);
} // namespace persona_catalog

// "freestyle" gives the freestyle role; else the first listed role whose id
// equals `id` exactly; none otherwise.
std::optional<PersonaRole> findRoleById(const QString& id);
// The first listed role with that profession type; "OTHER" gives the freestyle
// role; none otherwise. Case-sensitive.
std::optional<PersonaRole> findRoleByProfessionType(const QString& professionType);
