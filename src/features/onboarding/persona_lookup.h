#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One persona of the onboarding catalogue, as far as the walker reads it.
struct PersonaRole {
    QString id;
    QStringList flavorLines;
};

// The persona with `id` among the catalogue's roles, or none. The catalogue
// belongs to the discovery pages; until it is folded in this answers none,
// so the walker's loading view shows no flavour strip.
std::optional<PersonaRole> findRoleById(const QString& id);
