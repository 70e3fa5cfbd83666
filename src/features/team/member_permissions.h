#pragma once

#include "base/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The 55 permissions a leader grants a team member: their saved order, their
// nine groups with labels, the "manage" keys that carry their "view" key,
// and the defaults of the three roles.
namespace member_permissions {

struct Row {
    QString key;
    QString label;
    std::optional<QString> turnsOn; // the view key a manage key carries
    bool memberDefault = false;
    bool viewerDefault = false;
};
struct Group {
    QString name;
    QList<Row> rows;
};

// The keys in the order the save body keeps.
const QStringList& savedOrder();
// The groups and rows in the order shown.
const QList<Group>& groups();
// "Full access — can manage everything on your behalf." and the two others;
// empty for any other role.
QString roleDescription(const QString& role);

} // namespace member_permissions

// One member's flags while the edit page is open: always the 55 keys.
class MemberPermissionFlags {
public:
    MemberPermissionFlags();
    // On exactly where the record's object holds true; other keys ignored.
    static MemberPermissionFlags fromRecord(const Json& permissions);

    bool isOn(const QString& key) const { return _flags.value(key, false); }
    // On: a manage key also turns its view key on. Off: every manage key
    // carrying this key goes off too; a manage key going off leaves its
    // view key. A locked row or an unknown key changes nothing.
    void set(const QString& key, bool on);
    // Locked on by its manage key.
    bool isLocked(const QString& key) const;
    // "ADMIN" all on, "MEMBER" and "VIEWER" their defaults; any other role
    // changes nothing (false).
    bool applyRole(const QString& role);
    int grantedCount() const;
    // "32 of 55 granted".
    QString countText() const;
    // The flags in saved order, for the permissions write.
    QList<std::pair<QString, bool>> saved() const;

private:
    QHash<QString, bool> _flags;
};
