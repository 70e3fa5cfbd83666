#pragma once

#include <QList>
#include <QString>

// Whether the floating composer shows on a route.
enum class FloatingComposerPolicy { always, never, inheritFromArea };

// One row of the route table: a route prefix, its policy, and why (for
// readers of the table; it has no effect).
struct FloatingComposerPolicyRow {
    QString prefix;
    FloatingComposerPolicy policy;
    QString reason;
};

// The route table, in its order.
const QList<FloatingComposerPolicyRow>& floatingComposerPolicyTable();

// The policy for a route path (without its query): "/" and "" are always;
// otherwise the row with the longest prefix that equals the path or is
// followed in it by "/" decides; no row, or a row that inherits from its
// area, means never.
FloatingComposerPolicy policyForRoute(const QString& path);
