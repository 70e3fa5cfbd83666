#pragma once

#include "platform/memory_preferences_store.h"

#include <memory>

class QSettings;

// The preferences store on disk: an INI file written through QSettings. All
// values are held in memory and every change is written through at once.
//
// On disk each key is percent-encoded (QSettings would read "/" as a group
// separator) and each value carries its type ("b:", "i:", "d:", "s:", "l:"
// for bool, integer, double, string and a JSON array of strings), so keys and
// types come back exactly as they were written.
//
// A file that cannot be read or parsed is logged with the "[Preferences]" tag
// and left untouched; the store then works in memory for the rest of the run.
// A failed write is logged once and the value stays in memory. An empty key
// is kept in memory only (QSettings cannot hold it).
class SettingsPreferencesStore : public MemoryPreferencesStore {
public:
    explicit SettingsPreferencesStore(const QString& filePath = defaultFilePath());
    ~SettingsPreferencesStore() override;

    // The generic config folder + "/vesk-" + brand key + "/preferences.ini".
    static QString defaultFilePath();

    QString filePath() const { return _filePath; }
    // False when the file could not be read and the store works in memory.
    bool isPersistent() const { return _settings != nullptr; }
    bool isReliable() const override { return _settings && !_unreadableEntries && !_writeFailureLogged; }

    static QString encodeKey(const QString& key);
    static QString decodeKey(const QString& stored);

protected:
    void changed(const QString& key, const QVariant* value) override;

private:
    void open();
    void writeFailed(const QString& reason);

    QString _filePath;
    std::unique_ptr<QSettings> _settings;
    bool _writeFailureLogged = false;
    bool _filePrivate = false;
    bool _unreadableEntries = false;
};
