#pragma once

#include "platform/preferences_store.h"

#include <QHash>
#include <QVariant>

// Preferences kept in process memory only (tests, and the working copy of the
// file-backed store). Each value keeps the type it was written with.
class MemoryPreferencesStore : public PreferencesStore {
public:
    std::optional<bool> getBool(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    std::optional<QStringList> getStringList(const QString& key) const override;

    void setBool(const QString& key, bool value) override;
    void setInt(const QString& key, qint64 value) override;
    void setDouble(const QString& key, double value) override;
    void setString(const QString& key, const QString& value) override;
    void setStringList(const QString& key, const QStringList& value) override;

    bool contains(const QString& key) const override;
    void remove(const QString& key) override;
    QStringList keys() const override;

protected:
    // Called after every change; `value` is null when the key was removed.
    virtual void changed(const QString& key, const QVariant* value) { }

    // Replaces the whole content without calling changed() (loading).
    void load(QHash<QString, QVariant> values) { _values = std::move(values); }

private:
    void put(const QString& key, QVariant value);
    std::optional<QVariant> typed(const QString& key, QMetaType::Type type) const;

    QHash<QString, QVariant> _values;
};
