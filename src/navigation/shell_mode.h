#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The modes of the desktop shell, in matching order. Each owns a list of path
// prefixes; a path belongs to the first mode (in this order) owning a prefix
// it matches. The mode decides the middle column and the selected rail icon.
enum class ShellMode { dashboard, conversation, notifications, setup, commandCenter, settings, scope };

inline constexpr std::array allShellModes { ShellMode::dashboard, ShellMode::conversation,
    ShellMode::notifications, ShellMode::setup, ShellMode::commandCenter, ShellMode::settings,
    ShellMode::scope };

namespace shell_mode {

QStringList prefixes(ShellMode mode);

// Whether `path` equals `prefix` or continues it with "/".
bool matchesPrefix(const QString& path, const QString& prefix);

// The mode of a location's path (a query or fragment is ignored); none when no
// prefix matches.
std::optional<ShellMode> modeForPath(const QString& location);

// What the left rail shows for a mode; the scope mode has no rail icon.
struct RailEntry {
    QString tooltip;
    QString route;
    QString iconAsset; // empty: the brand's monogram
};
std::optional<RailEntry> railEntry(ShellMode mode);

// Paths that the shell shows alone, without its chrome: "/switching" and
// everything under "/onboarding".
bool showsPageAlone(const QString& location);

} // namespace shell_mode
