#pragma once

#include "platform/memory_preferences_store.h"

#include <memory>

struct PreferencesFile;

// The preferences store on disk: an INI file written through QSettings. All
// values are held in memory; every change is written to the file by one
// writer thread for the whole process, in the order the changes were made,
// so that no caller waits for the disk (a write ends with the file synced).
// isReliable(), a new store for a file and a store going away wait for the
// writes made before them.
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
    // Waits for this store's writes.
    ~SettingsPreferencesStore() override;

    // The generic config folder + "/vesk-" + brand key + "/preferences.ini".
    static QString defaultFilePath();

    QString filePath() const { return _filePath; }
    // False when the file could not be read and the store works in memory.
    bool isPersistent() const { return _file != nullptr; }
    // Waits for the writes made so far: false once the last of them failed.
    bool isReliable() const override;

    static QString encodeKey(const QString& key);
    static QString decodeKey(const QString& stored);

protected:
    void changed(const QString& key, const QVariant* value) override;

private:
    void open();
    // Returns once every change made so far is in the file, or failed, and
    // logs a failure not logged yet.
    void waitForWrites() const;

    QString _filePath;
    // What the writer thread shares with this store; none in memory only.
    std::shared_ptr<PreferencesFile> _file;
    bool _unreadableEntries = false;
};
