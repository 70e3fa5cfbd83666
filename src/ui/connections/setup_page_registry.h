#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

// One connector setup page: built without arguments, it runs its own steps
// and closes with true once the service is connected (any other close counts
// as not connected).
struct SetupPageEntry {
    // The provider or product key the page connects, e.g. "jira".
    QString key;
    // The route name the page is pushed under ("wizard:twilio-setup"); empty
    // for the pages pushed without one.
    QString routeName;
    std::function<QWidget*()> make;

    bool isTracked() const { return !routeName.isEmpty(); }
};

// The process-wide look-up from connector key to its setup page. The setup
// pages register themselves here; the connect flow, the onboarding steps and
// the connection plan open them through it and know none of them.
class SetupPageRegistry {
public:
    static SetupPageRegistry& instance();

    // Replaces an earlier page of the same key; an entry without a key or a
    // factory is ignored.
    void registerPage(SetupPageEntry entry);
    void unregisterPage(const QString& key);

    const SetupPageEntry* lookup(const QString& key) const;
    const SetupPageEntry* lookupByRoute(const QString& routeName) const;
    QStringList keys() const;

private:
    std::map<QString, SetupPageEntry> _entries;
};
