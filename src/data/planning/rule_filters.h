#pragma once

#include "data/planning/decision.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The filters of the standing rules list: the places a rule can apply to,
// the statuses asked of the server and the auto-send switch. Pure.
namespace rule_filters {

struct ScopeFilter {
    QString key; // empty: "All places"
    QString label;
    QString group; // empty for "All places"
    std::function<bool(const QStringList& tags)> test; // unset: everything passes
};

// "All places", 3 message channels ("msg:whatsapp"), 4 reply platforms
// ("engage:twitter"), 9 tracking pipelines ("watch:news"),
// "watch:everything", "business", "subject", "everywhere"; built once.
const QList<ScopeFilter>& scopeFilters();
// The option of a key; none for a key no option has.
const ScopeFilter* findScopeFilter(const QString& key);
// The option's label, else "All places".
QString scopeLabel(const std::optional<QString>& key);

struct StatusOption {
    std::optional<QString> value; // "ACTIVE", "PAUSED", "ARCHIVED"
    QString label;
};
const QList<StatusOption>& statusOptions(); // All, Active, Paused, Archived
QString statusFilterLabel(const std::optional<QString>& value);
QString autoSendLabel(bool on); // "All rules", "Can send on their own"

struct Filters {
    QString search;
    std::optional<QString> scopeKey;
    bool autoSendOnly = false;
};

// The search text (trimmed, lower-cased) in the condition, the scope
// option's test (a key naming no option filters nothing) and, when asked,
// some action that may send on its own.
bool matches(const Decision& rule, const Filters& filters);
// The rules that match, in their order.
QList<Decision> filter(const QList<Decision>& rules, const Filters& filters);

} // namespace rule_filters
