#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// Small per-user settings (the preferences store). Keeps the value's type
// (bool, int, double, string, string list); keys may contain "/" and "."
// and are stored as they are. Reads of a value of another type give nothing.
// Failures to read or write are logged by the implementation; the values in
// memory stay usable.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    virtual std::optional<double> getDouble(const QString& key) const = 0;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<QStringList> getStringList(const QString& key) const = 0;

    virtual void setBool(const QString& key, bool value) = 0;
    virtual void setInt(const QString& key, qint64 value) = 0;
    virtual void setDouble(const QString& key, double value) = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setStringList(const QString& key, const QStringList& value) = 0;

    virtual bool contains(const QString& key) const = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;

    // Whether the values read are the store's own and changes are kept:
    // false when its file could not be read or parsed, held unreadable
    // entries, or the last write to it failed. A one-time step whose marker
    // lives here must not run while this is false, or it would run again at
    // every start.
    virtual bool isReliable() const { return true; }

    static PreferencesStore& instance();
    static void setInstance(std::shared_ptr<PreferencesStore> store);
};
